#ifndef SETTINGSMODULATION_H
#define SETTINGSMODULATION_H

#include <QObject>
#include <QString>
#include <vector>

// Modulation frequency choices and the chosen index.
class SettingsModulation : public QObject
{
    Q_OBJECT

public:
    explicit SettingsModulation(QObject* parent = nullptr);

    int frequencyIndex() const;
    void setFrequencyIndex(int index);

    void addFrequency(const QString& name, int frequency);
    std::vector<QString> frequencyNames() const;
    // No caller in the program for these three; the two by index throw std::out_of_range outside the list.
    std::vector<int> frequencies() const;
    int frequency(int index) const;
    int currentFrequency() const;

signals:
    void modulationFrequencyChanged(); // declared for listeners; nothing emits it
    void modulationFrequencyIndexChanged(int index);

private:
    struct FrequencyEntry
    {
        QString name;
        int frequency;
    };

    int mFrequencyIndex = 1;
    std::vector<FrequencyEntry> mFrequencyList;
};

#endif

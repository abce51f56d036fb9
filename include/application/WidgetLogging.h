/*
 * Takes distance and amplitude arrays in through a slot and turns them into text files on disk,
 * counting progress in a member that survives between calls. The form's widgets drive it through
 * slots named on_object_signal, which Qt connects by name at run time. The open file is a member,
 * so one recording can span many slot calls.
 */
#ifndef WIDGETLOGGING_H
#define WIDGETLOGGING_H

#include <QFile>
#include <QString>
#include <QWidget>
#include <cstdint>

class ApplicationContext;
class Settings;
class QCloseEvent;
class QFileDevice;
namespace ComLib {
class Communication_IF;
}
namespace Ui {
class WidgetLogging;
}

// The recording window: while it is shown and acquisition runs, every frame is appended to a CSV
// file and a text file describes the recording. Its capture button starts and stops acquisition.
class WidgetLogging : public QWidget
{
    Q_OBJECT

public:
    WidgetLogging(ApplicationContext* context, QWidget* parent = nullptr);
    ~WidgetLogging() override;

signals:
    void captureClicked();

public slots:
    // The parameters match Communication_IF::receivedDistanceAmplitude, so that signal can be
    // connected directly. The arrays are borrowed and carry no length of their own; size bounds
    // both.
    void getDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint size);
    void resetCurrentIndex();
    void videoClicked(bool state);
    void lockCapture(bool locked);

private slots:
    void on_tbBrowse_clicked();
    void on_cbAmplitude_toggled(bool checked);
    void on_cbDistance_toggled(bool checked);
    void on_sbNumberOfPictures_valueChanged(int arg);
    void on_cbCSV_toggled(bool checked);
    void on_cbPNG_toggled(bool checked);
    void on_leFileName_textChanged(const QString& arg);
    void on_leFilePath_textChanged(const QString& arg);
    void updateControls();
    void on_cbUnlimited_toggled(bool checked);
    void on_tbCapture_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void beginRecording();
    bool recordingComplete() const;
    void writeDescriptionFile(int samples, const QString& basePath, uint size);
    bool writeCsvValue(uint value, const QString& basePath, bool last, int mode, int scale);
    // Takes the common base of QFile and QSaveFile. Buffered data may reach the disk only on
    // closing, so a failed write can first show here, hence the result.
    bool closeFile(QFileDevice& written);
    void reportFailure(const QFileDevice& failed);
    void setCaptureStopLook();
    void setCaptureStartLook();

    Ui::WidgetLogging* ui;
    Settings* settings;
    QFile file;
    ComLib::Communication_IF* device;
    QString baseName;
    int currentIndex = 0;
    // Survives between frames, so a failure that repeats with each value can be told from the
    // first one.
    bool failureShown = false;
};

#endif

#ifndef COMLIB_CHIPINFORMATIONHELPER_H
#define COMLIB_CHIPINFORMATIONHELPER_H

#include <QObject>

#include <cstdint>

namespace ComLib {

// Catches the two chip identifiers of one command. No command waits with it yet; kept with the other waiting
// objects.
class ChipInformationHelper : public QObject
{
    Q_OBJECT

public:
    uint16_t getWaferId() const;
    uint16_t getChipId() const;

public slots:
    void onReceivedChipInformation(uint16_t chipId, uint16_t waferId);

private:
    uint16_t waferId = 0;
    uint16_t chipId = 0;
};

}

#endif

#ifndef COMLIB_UPDATECONTROLLER_H
#define COMLIB_UPDATECONTROLLER_H

#include "comlib/ErrorNumber.h"

#include <QByteArray>
#include <QObject>

namespace ComLib {

class Communication;

// A data packet's offset has 24 bits, so an image holds at most 16 MiB.
constexpr int maximumFirmwareImageSize = 1 << 24;

// The firmware download chain: every acknowledgement of the module releases the next packet.
class UpdateController : public QObject
{
    Q_OBJECT

public:
    explicit UpdateController(Communication* owner);

    ErrorNumber_e start(const QByteArray& image);
    void reset();
    int getStep() const;

signals:
    void updateProgress(uint progress);
    void updateFinished();

public slots:
    void onReceivedAck();

private:
    void sendNextData();

    QByteArray image;
    uint sent = 0;
    uint left = 0;
    uint total = 0;
    int step = 0;
    Communication* owner;
};

}

#endif

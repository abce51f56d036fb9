#ifndef COMLIB_SERIALCONNECTION_H
#define COMLIB_SERIALCONNECTION_H

#include "comlib/FrameFormat.h"

#include <QByteArray>
#include <QSerialPort>
#include <QStringList>

#include <cstdint>

namespace ComLib {

// The serial port of the device link: sends command frames, assembles answer frames.
class SerialConnection : public QSerialPort
{
    Q_OBJECT

public:
    SerialConnection();
    ~SerialConnection() override;

    QStringList getAvailablePorts();
    bool openPort(int portIndex, int baudRate);
    void sendData(uint8_t frame[commandFrameSize]);
    void processRxBuffer(QByteArray* buffer);
    // Forgets a frame whose command has timed out, so a stray start byte cannot stall the link.
    void discardPartialFrame();
    // While a receivedData slot runs, the port does not signal readyRead again: a command waiting
    // inside that slot fetches its answer here.
    void readPendingData();
    // A hung-up terminal (the bridge unplugged, the far end closed) stays readable with nothing to
    // read; a live one is readable only when data waits.
    bool isHungUp() const;
    void close() override;

signals:
    void receivedData(const QByteArray* array, uint8_t type);

private slots:
    void readRxData();

private:
    QStringList portNames;
    QByteArray* rxBuffer;
    int frameLength = 0;
};

}

#endif

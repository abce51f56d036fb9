#include "comlib/SerialConnection.h"

#include "comlib/FrameFormat.h"
#include "comlib/SerialPortList.h"

#include <QDebug>

#include <poll.h>

namespace ComLib {

SerialConnection::SerialConnection() : rxBuffer(new QByteArray)
{
    connect(this, &QSerialPort::readyRead, this, &SerialConnection::readRxData);
}

SerialConnection::~SerialConnection()
{
    portNames.clear();
    delete rxBuffer;
}

QStringList SerialConnection::getAvailablePorts()
{
    portNames.clear();
    for (const SerialPortList::Entry& port : SerialPortList::availablePorts())
        if (port.second == SerialPortList::bridgeDescription())
            portNames.append(port.first);
    return portNames;
}

bool SerialConnection::openPort(int portIndex, int baudRate)
{
    if (QSerialPort::isOpen())
        close();
    discardPartialFrame();
    if (portIndex < 0 || portIndex >= portNames.size())
        return false;
    setPortName(portNames.at(portIndex));
    setBaudRate(baudRate, QSerialPort::AllDirections);
    return open(QIODevice::ReadWrite);
}

void SerialConnection::sendData(uint8_t frame[commandFrameSize])
{
    if (!QSerialPort::isOpen())
        return;
    char* bytes = reinterpret_cast<char*>(frame);
    bytes[0] = static_cast<char>(commandStartByte);
    writeU32(bytes, commandChecksumOffset, crc32Mpeg2(bytes, commandChecksumOffset));
    const QByteArray command(bytes, commandFrameSize);
    qDebug().noquote() << "send data" << command.toHex(' ');
    write(command);
    // On the wire now, not when the event loop next serves the port: whatever the program does after
    // asking (drawing a frame, say) then overlaps the module's answer instead of delaying the question.
    flush();
}

void SerialConnection::readRxData()
{
    rxBuffer->append(readAll());
    processRxBuffer(rxBuffer);
}

void SerialConnection::processRxBuffer(QByteArray* buffer)
{
    if (buffer->isEmpty())
        return;
    if (static_cast<uint8_t>(buffer->at(0)) != answerStartByte) {
        buffer->clear();
        return;
    }
    if (buffer->size() < answerHeaderSize)
        return;
    frameLength = ComLib::frameLength(*buffer);
    if (buffer->size() < frameLength + answerOverhead)
        return;
    // The frame leaves the buffer before it is handed on: a receiver that spins the event loop
    // must not meet it a second time.
    const bool valid = isFrameCrcValid(*buffer, frameLength);
    const uint8_t type = frameType(*buffer);
    const QByteArray payload = buffer->mid(answerHeaderSize, frameLength);
    buffer->clear();
    if (valid)
        emit receivedData(&payload, type);
}

void SerialConnection::discardPartialFrame()
{
    rxBuffer->clear();
    frameLength = 0;
}

void SerialConnection::readPendingData()
{
    if (bytesAvailable() > 0)
        readRxData();
}

bool SerialConnection::isHungUp() const
{
    pollfd port{static_cast<int>(handle()), POLLIN, 0};
    return ::poll(&port, 1, 0) < 0 || (port.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void SerialConnection::close()
{
    QSerialPort::close();
}

}

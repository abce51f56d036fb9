/*
 * A QObject whose slot takes an answer by pointer and whose getters expose the three version
 * parts, which are zero until an answer is stored.
 */
#ifndef COMLIB_PARSEFIRMWAREVERSION_H
#define COMLIB_PARSEFIRMWAREVERSION_H

#include <QByteArray>
#include <QObject>

#include <cstdint>

namespace ComLib {

// Catches the firmware release answer of one command.
class ParseFirmwareVersion : public QObject
{
    Q_OBJECT

public:
    uint8_t getMajor() const;
    uint16_t getBuild() const;
    uint8_t getMinor() const;

public slots:
    void onReceivedData(const QByteArray* array);

private:
    uint8_t major = 0;
    uint16_t build = 0;
    uint8_t minor = 0;
};

}

#endif

/*
 * Keeps the firmware version taken from a payload: build in bytes 0 and 1, minor in byte 2, major
 * in byte 3.
 */
#include "comlib/ParseFirmwareVersion.h"

#include "comlib/FrameFormat.h"

namespace ComLib {

uint8_t ParseFirmwareVersion::getMajor() const
{
    return major;
}

uint16_t ParseFirmwareVersion::getBuild() const
{
    return build;
}

uint8_t ParseFirmwareVersion::getMinor() const
{
    return minor;
}

void ParseFirmwareVersion::onReceivedData(const QByteArray* array)
{
    // A shorter payload leaves the stored version unchanged.
    if (array->size() < 4)
        return;
    build = readU16(*array, 0);
    minor = static_cast<uint8_t>(array->at(2));
    major = static_cast<uint8_t>(array->at(3));
}

}

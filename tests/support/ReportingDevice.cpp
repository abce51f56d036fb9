#include "ReportingDevice.h"

ReportingDevice::ReportingDevice(uint type) : reportedType(type)
{
}

ErrorNumber_e ReportingDevice::getIdentificationDetails(uint& deviceType, bool& noFirmware, uint& identificationDetail,
                                                        const uint8_t& identification)
{
    deviceType = reportedType;
    noFirmware = false;
    identificationDetail = identification;
    return ERROR_NONE;
}

ErrorNumber_e ReportingDevice::getChipInformation(uint16_t& chipId, uint16_t& waferId)
{
    chipId = reportedChipId;
    waferId = reportedWaferId;
    return ERROR_NONE;
}

/*
 * Answers the two identification calls of the device link from values held in the object, without
 * asking the module. The type follows from the product given at construction, and the caller's
 * identification comes back unchanged as the detail.
 */
#include "ReportingDevice.h"

ReportingDevice::ReportingDevice(SimulatedModule::Product product)
    : reportedType(product == SimulatedModule::Product::Imager ? ComLib::DEVICE_TYPE_FRAME : ComLib::DEVICE_TYPE_RANGE)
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

#ifndef REPORTINGDEVICE_H
#define REPORTINGDEVICE_H

#include "SimulatedModule.h"
#include "comlib/CommunicationLineaQuadra740.h"

#include <cstdint>

// The device link with an identification that reports the device type of the product it is given, with
// firmware, and a chip information that writes the identifiers it is given; everything else goes to the module.
class ReportingDevice : public ComLib::CommunicationLineaQuadra740
{
public:
    explicit ReportingDevice(SimulatedModule::Product product);

    ErrorNumber_e getIdentificationDetails(uint& deviceType, bool& noFirmware, uint& identificationDetail,
                                           const uint8_t& identification) override;
    ErrorNumber_e getChipInformation(uint16_t& chipId, uint16_t& waferId) override;

    uint reportedType;
    uint16_t reportedChipId = 12;
    uint16_t reportedWaferId = 345;
};

#endif

/*
 * Keeps the chip and wafer numbers of the last chip information received, to be read after the
 * answer.
 */
#include "comlib/ChipInformationHelper.h"

namespace ComLib {

uint16_t ChipInformationHelper::getWaferId() const
{
    return waferId;
}

uint16_t ChipInformationHelper::getChipId() const
{
    return chipId;
}

void ChipInformationHelper::onReceivedChipInformation(uint16_t newChipId, uint16_t newWaferId)
{
    chipId = newChipId;
    waferId = newWaferId;
}

}

/*
 * Stores the production year and week, which arrive together in one call, for the getters to
 * return.
 */
#include "comlib/ProductionInformationHelper.h"

namespace ComLib {

uint8_t ProductionInformationHelper::getYear() const
{
    return year;
}

uint8_t ProductionInformationHelper::getWeek() const
{
    return week;
}

void ProductionInformationHelper::onReceivedProductionInformation(uint8_t newYear, uint8_t newWeek)
{
    year = newYear;
    week = newWeek;
}

}

/*
 * Keeps the latest 16-bit value given to onReceivedData for getValue to return.
 */
#include "comlib/U16Helper.h"

namespace ComLib {

uint16_t U16Helper::getValue() const
{
    return value;
}

void U16Helper::onReceivedData(uint16_t newValue)
{
    value = newValue;
}

}

/*
 * Keeps the latest 32-bit value given to onReceivedData for getValue to return.
 */
#include "comlib/U32Helper.h"

namespace ComLib {

uint32_t U32Helper::getValue() const
{
    return value;
}

void U32Helper::onReceivedData(uint32_t newValue)
{
    value = newValue;
}

}

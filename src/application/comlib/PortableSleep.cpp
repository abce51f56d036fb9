/*
 * Sleeps for the requested milliseconds divided by a shared divisor, which setDivisor() raises to
 * 1 if given 0.
 */
#include "comlib/PortableSleep.h"

#include <QThread>

#include <algorithm>

namespace ComLib {

unsigned int PortableSleep::divisor = 1;

void PortableSleep::sleep(unsigned int milliseconds)
{
    QThread::msleep(milliseconds / divisor);
}

void PortableSleep::setDivisor(unsigned int newDivisor)
{
    divisor = std::max(newDivisor, 1u);
}

}

/*
 * Answers questions about the module's state that need more than one field or a lookup.
 */
#include "ModuleState.h"

namespace {
uint16_t registerKey(uint8_t address, uint8_t page)
{
    // Page 2, address 0x10 gives key 0x0210.
    return uint16_t(page << 8 | address);
}
}

bool ModuleState::isImager() const
{
    return product == Product::Imager;
}

double ModuleState::modulationHz() const
{
    return modulationIndex == 0 ? 10.0e6 : 20.0e6;
}

uint8_t ModuleState::registerValue(uint8_t address, uint8_t page) const
{
    // A register never written reads as 0.
    return registers.value(registerKey(address, page), 0);
}

void ModuleState::setRegister(uint8_t address, uint8_t page, uint8_t value)
{
    registers.insert(registerKey(address, page), value);
}

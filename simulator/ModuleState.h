#ifndef MODULESTATE_H
#define MODULESTATE_H

#include "ModuleProtocol.h"

#include <QByteArray>
#include <QMap>
#include <cstdint>

// What the simulated module is and what the host's commands left in it; scenes read it to measure.
struct ModuleState
{
    enum class Product
    {
        Range,
        Imager
    };

    Product product = Product::Imager;

    // Set on the bench, never by a command.
    uint8_t releaseMajor = 3;
    uint16_t releaseBuild = 12;
    uint8_t releaseMinor = 0;
    int16_t temperature = 3250; // 0.01 degrees C
    uint8_t validLength = 8;
    uint8_t validWidth = 8;
    uint8_t productionYear = 26;
    uint8_t productionWeek = 14;
    uint32_t guardCode = ModuleProtocol::defaultGuardCode;

    // Set by the host's commands.
    uint16_t integrationTime = 500; // microseconds
    uint8_t modulationIndex = 1; // 0: 10 MHz, 1: 20 MHz
    bool chipOn = false;
    uint8_t sensorMode = 0;
    bool wideDcs = false; // 32-bit DCS samples
    uint8_t dllStep = 0;
    uint8_t integrationMode = 1; // 0 automatic, 1 manual
    uint16_t filterThreshold = 0;
    uint16_t filterFactor = 0;
    QMap<uint16_t, uint8_t> registers; // keyed page << 8 | address
    QByteArray calibrationImage; // as written over 0x4B and answered to 0x43

    bool isImager() const;
    double modulationHz() const;
    uint8_t registerValue(uint8_t address, uint8_t page) const;
    void setRegister(uint8_t address, uint8_t page, uint8_t value);
};

#endif

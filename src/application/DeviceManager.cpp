#include "DeviceManager.h"

#include "ApplicationContext.h"

DeviceManager::DeviceManager(ApplicationContext* context) : context(context)
{
}

void DeviceManager::start()
{
    context->device.setChipEnable(1);
}

void DeviceManager::stop()
{
    context->device.setChipEnable(0);
    context->device.closeDevice();
}

#ifndef APPLICATIONCONTEXT_H
#define APPLICATIONCONTEXT_H

#include "Settings.h"
#include "comlib/CommunicationLineaQuadra740.h"

// Holder of the run's shared state; settings comes first, so it is built before the device
// and destroyed after it, and a context pointer is also the address of its settings.
class ApplicationContext
{
public:
    ApplicationContext() = default;
    ~ApplicationContext();
    ApplicationContext(const ApplicationContext&) = delete;
    ApplicationContext& operator=(const ApplicationContext&) = delete;

    Settings settings;
    ComLib::CommunicationLineaQuadra740 device;
};

#endif

#ifndef COMLIB_ERRORNUMBER_H
#define COMLIB_ERRORNUMBER_H

namespace ComLib {

// Result of every device command and payload of the error signals.
enum ErrorNumber_e
{
    ERROR_NONE = 0,
    ERROR_TIMEOUT = 0x8000,
    ERROR_NACK = 0x8001,
    ERROR_INVALID_ARGUMENT = 0x8002,
    ERROR_SERIAL_PORT = 0x8003
};

}

// The whole program names the error numbers without the namespace.
using ComLib::ErrorNumber_e;
using ComLib::ERROR_NONE;
using ComLib::ERROR_TIMEOUT;
using ComLib::ERROR_NACK;
using ComLib::ERROR_INVALID_ARGUMENT;
using ComLib::ERROR_SERIAL_PORT;

#endif

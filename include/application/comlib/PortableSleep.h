#ifndef COMLIB_PORTABLESLEEP_H
#define COMLIB_PORTABLESLEEP_H

namespace ComLib {

// Blocks the calling thread without processing events. Tests divide every pause through setDivisor.
class PortableSleep
{
public:
    static void sleep(unsigned int milliseconds);
    static void setDivisor(unsigned int divisor);

private:
    static unsigned int divisor;
};

}

#endif

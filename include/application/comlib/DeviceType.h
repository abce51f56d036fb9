#ifndef COMLIB_DEVICETYPE_H
#define COMLIB_DEVICETYPE_H

namespace ComLib {

// Product type reported by the device link; other values are invalid.
enum DeviceType : unsigned int
{
    DEVICE_TYPE_UNKNOWN = 0,
    DEVICE_TYPE_RANGE = 1,
    DEVICE_TYPE_FRAME = 2
};

}

#endif

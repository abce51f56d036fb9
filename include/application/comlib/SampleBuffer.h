#ifndef COMLIB_SAMPLEBUFFER_H
#define COMLIB_SAMPLEBUFFER_H

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace ComLib {

// Samples copied out of an answer payload. A receiver may read a full 8x8 field from any frame:
// entries beyond the copied ones, up to the minimum, are zero.
template <typename T> class SampleBuffer
{
public:
    static constexpr int minimumEntries = 64;

    const T* fill(const QByteArray& payload, int offset, int count, int minimum = minimumEntries)
    {
        samples.assign(static_cast<size_t>(std::max(count, minimum)), T());
        qFromLittleEndian<T>(payload.constData() + offset, count, samples.data());
        return samples.data();
    }

private:
    std::vector<T> samples;
};

}

#endif

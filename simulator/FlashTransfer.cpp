/*
 * Collects a flash image in memory between begin and finish, taking blocks strictly in order and
 * handing over only a complete image.
 */
#include "FlashTransfer.h"

#include <algorithm>

FlashTransfer::FlashTransfer(uint32_t maxSize) : maximum(maxSize)
{
}

bool FlashTransfer::begin(uint32_t guardCode, uint32_t expectedGuardCode, uint32_t size)
{
    abort();
    if (guardCode != expectedGuardCode || size == 0 || size > maximum)
        return false;
    expected = size;
    data.reserve(int(size));
    return true;
}

bool FlashTransfer::append(uint32_t offset, const char* block)
{
    if (offset != uint32_t(data.size()) || offset >= expected)
        return false;
    // The last block may be padded: of 10 expected bytes, the block at offset 8 gives only 2.
    data.append(block, int(std::min<uint32_t>(blockSize, expected - offset)));
    return true;
}

bool FlashTransfer::finish(QByteArray& image)
{
    const bool complete = expected != 0 && uint32_t(data.size()) == expected;
    if (complete)
        image = data;
    abort();
    return complete;
}

void FlashTransfer::abort()
{
    expected = 0;
    data.clear();
}

#ifndef FLASHTRANSFER_H
#define FLASHTRANSFER_H

#include <QByteArray>
#include <cstdint>

// One flash write of the module: a start with guard code and size, data blocks of up to 4 bytes at
// contiguous offsets, and an end that completes the image only when every byte has arrived.
class FlashTransfer
{
public:
    static constexpr int blockSize = 4;

    explicit FlashTransfer(uint32_t maxSize);

    bool begin(uint32_t guardCode, uint32_t expectedGuardCode, uint32_t size);
    bool append(uint32_t offset, const char* block);
    bool finish(QByteArray& image);
    void abort();

private:
    uint32_t maximum;
    uint32_t expected = 0; // 0 while no transfer runs: a transfer is never empty
    QByteArray data;
};

#endif

#ifndef MODULEFAULT_H
#define MODULEFAULT_H

#include <QByteArray>
#include <cstdint>

// Misbehaviour of the simulated module's answers. Nack refuses the command (it is not carried out);
// every other kind carries the command out and changes only how (or whether) it is answered.
// A fault counts the answers it is asked about: it leaves the first `after` alone, then strikes every
// `every`-th, and clears itself once it has struck `times` times.
struct ModuleFault
{
    enum Kind
    {
        None,
        Nack,
        Silence,
        Delay,
        Chunked,
        BadChecksum,
        LeadingNoise,
        RawBytes,
        Truncated,
        WrongType
    };
    Kind kind = None;
    int delayMs = 0; // Delay: before the answer; Chunked and LeadingNoise: the pause between writes
    int chunkSize = 1; // Chunked: bytes per write
    QByteArray raw; // RawBytes: sent instead of the answer; LeadingNoise: the noise (default bytes if empty)
    int times = -1; // strikes before it clears itself; -1 = until cleared
    int every = 1;
    int after = 0;
    int keepBytes = -1; // Truncated: bytes of the answer sent; -1 = the first half
    uint8_t answerType = 0; // WrongType: the type the answer is sent with, its payload unchanged
    int seen = 0; // answers counted so far

    static ModuleFault nack();
    static ModuleFault silence();
    static ModuleFault delay(int ms);
    static ModuleFault chunked(int size, int pauseMs = 5);
    static ModuleFault badChecksum();
    static ModuleFault leadingNoise(const QByteArray& noise = QByteArray(), int pauseMs = 20);
    static ModuleFault rawBytes(const QByteArray& bytes);
    static ModuleFault truncated(int keepBytes = -1);
    static ModuleFault wrongType(uint8_t type);

    // Counts one answer; true when the fault strikes it.
    bool strikes();
    bool isSpent() const;
    // The answer frame as this fault sends it; Silence, Delay and Chunked keep it whole.
    QByteArray shape(const QByteArray& answer) const;
    QByteArray noise() const;

private:
    static ModuleFault of(Kind kind);
};

#endif

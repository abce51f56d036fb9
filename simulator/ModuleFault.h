#ifndef MODULEFAULT_H
#define MODULEFAULT_H

#include <QByteArray>
#include <cstdint>

// Misbehaviour of the simulated module's answers. Nack refuses the command (it is not carried out);
// every other kind carries the command out and changes only how (or whether) it is answered.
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
        RawBytes
    };
    Kind kind = None;
    int delayMs = 0; // Delay: before the answer; Chunked and LeadingNoise: the pause between writes
    int chunkSize = 1; // Chunked: bytes per write
    QByteArray raw; // RawBytes: sent instead of the answer; LeadingNoise: the noise (default bytes if empty)
    int times = -1; // answers it applies to before it clears itself; -1 = until cleared

    static ModuleFault nack();
    static ModuleFault silence();
    static ModuleFault delay(int ms);
    static ModuleFault chunked(int size, int pauseMs = 5);
    static ModuleFault badChecksum();
    static ModuleFault leadingNoise(const QByteArray& noise = QByteArray(), int pauseMs = 20);
    static ModuleFault rawBytes(const QByteArray& bytes);

    // Counts one answer; true when the fault applies to it.
    bool strikes();
    bool isSpent() const;
    // The answer frame as this fault sends it; Silence, Delay and Chunked keep it whole.
    QByteArray shape(const QByteArray& answer) const;
    QByteArray noise() const;

private:
    static ModuleFault of(Kind kind);
};

#endif

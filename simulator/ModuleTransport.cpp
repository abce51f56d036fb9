/*
 * Serves a pseudo-terminal from one thread, which polls the master end and a wake pipe. Bytes read
 * pass through receive(), takeFrame(), the handler and sendAnswer() on that same thread, so one
 * answer is finished or given up before the next frame is cut. The mutex guards the log, the log
 * file, the faults and the baud rate. The descriptors need no lock because start() sets them
 * before the thread exists and stop() closes them after joining it. Each longer wait also watches
 * the wake pipe, which is how stop() cuts an answer short.
 */
#include "ModuleTransport.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {
constexpr int partialFrameTimeoutMs = 100;

// Keeps a child process from inheriting the descriptor and holding the terminal open after stop().
void setCloseOnExec(int fd)
{
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}
}

ModuleTransport::ModuleTransport(Handler handler) : handler(std::move(handler))
{
}

ModuleTransport::~ModuleTransport()
{
    stop();
}

bool ModuleTransport::start(const QString& linkPath)
{
    // A second start leaves the running server as it is and ignores the new link path.
    if (running)
        return true;
    // The slave end stays open here as well, so a host closing its own end does not hang up the
    // master.
    if (openpty(&masterFd, &slaveFd, nullptr, nullptr, nullptr) != 0)
        return false;
    termios settings;
    tcgetattr(slaveFd, &settings);
    // Raw mode stops the terminal from echoing bytes or translating line ends, which would corrupt
    // binary frames.
    cfmakeraw(&settings);
    tcsetattr(slaveFd, TCSANOW, &settings);
    // A full terminal buffer then makes write() fail with EAGAIN instead of blocking, so
    // writeAll() can wait for room and for stop() together.
    fcntl(masterFd, F_SETFL, fcntl(masterFd, F_GETFL) | O_NONBLOCK);
    setCloseOnExec(masterFd);
    setCloseOnExec(slaveFd);
    slave = QString::fromLocal8Bit(ttyname(slaveFd));
    if (pipe2(wakeFd, O_CLOEXEC | O_NONBLOCK) != 0 || !linkTo(linkPath)) {
        closeDescriptors();
        return false;
    }
    clock.start();
    running = true;
    // The thread comes last because it uses the descriptors, the clock and the running flag from
    // its first moment.
    server = std::thread(&ModuleTransport::serve, this);
    return true;
}

bool ModuleTransport::linkTo(const QString& linkPath)
{
    if (linkPath.isEmpty())
        return true;
    // Only a symbolic link, such as one left by an earlier run, is replaced. Any other file at
    // that path stays, makes QFile::link fail and so fails start().
    if (QFileInfo(linkPath).isSymLink())
        QFile::remove(linkPath);
    if (!QFile::link(slave, linkPath))
        return false;
    link = linkPath;
    return true;
}

void ModuleTransport::stop()
{
    if (!running)
        return;
    running = false;
    const char wake = 1;
    // Nobody reads this byte, so the pipe stays readable and ends every later poll too, wherever
    // the thread is waiting.
    [[maybe_unused]] ssize_t written = write(wakeFd[1], &wake, 1);
    // The join must precede closing, as the thread may still be using the descriptors.
    server.join();
    closeDescriptors();
}

// Also cleans up after a start that failed halfway: descriptors not yet opened are -1 and are
// skipped.
void ModuleTransport::closeDescriptors()
{
    for (int* fd : {&masterFd, &slaveFd, &wakeFd[0], &wakeFd[1]}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
    // The name is recorded only once the link was made, so a file that blocked linkTo() is not
    // removed here.
    if (!link.isEmpty())
        QFile::remove(link);
    link.clear();
}

bool ModuleTransport::isRunning() const
{
    return running;
}

QString ModuleTransport::portPath() const
{
    return link.isEmpty() ? slave : link;
}

QString ModuleTransport::slavePath() const
{
    return slave;
}

void ModuleTransport::setBaudRate(int baud)
{
    std::lock_guard<std::mutex> lock(mutex);
    // Zero means unpaced, and negative rates are treated the same.
    baudRate = std::max(0, baud);
}

bool ModuleTransport::setLogFile(const QString& path)
{
    // The new file is opened before the old one is given up, so a failure leaves the current log
    // in use.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::lock_guard<std::mutex> lock(mutex);
    logFile = std::move(file);
    return true;
}

void ModuleTransport::setFault(uint8_t commandCode, const ModuleFault& fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (fault.kind == ModuleFault::None)
        faults.remove(commandCode);
    else
        faults.insert(commandCode, fault);
}

void ModuleTransport::setFaultForEveryCommand(const ModuleFault& fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    everyCommandFault = fault;
}

void ModuleTransport::clearFaults()
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
    everyCommandFault = ModuleFault();
}

QList<ModuleTransport::LoggedFrame> ModuleTransport::receivedFrames() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

void ModuleTransport::clearLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

// Processes Qt events meanwhile, so that a host in the same thread keeps reading.
bool ModuleTransport::waitForFrames(int count, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        // Events run before the lock is taken: a slot that calls back into this class would
        // otherwise block on the mutex its own thread holds.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
        std::unique_lock<std::mutex> lock(mutex);
        // The log is checked before the deadline, so a timeout of 0 still reports frames that are
        // already there.
        if (log.size() >= count)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // The wait is short so that the loop soon gets back to processing events, even when no
        // frame arrives.
        logChanged.wait_for(lock, std::chrono::milliseconds(2));
    }
}

qint64 ModuleTransport::transferMicros(int bytes, int baud)
{
    // Widening first matters: in 32 bits the product would overflow from 215 bytes on. 10 bytes at
    // 115200 baud give 868 microseconds.
    return baud > 0 ? qint64(bytes) * 10 * 1000000 / baud : 0;
}

void ModuleTransport::serve()
{
    pollfd descriptors[2] = {{masterFd, POLLIN, 0}, {wakeFd[0], POLLIN, 0}};
    char buffer[512];
    while (running) {
        if (poll(descriptors, 2, partialFrameTimeoutMs) < 0 && errno != EINTR)
            return;
        // Checked before the input, so a stop wins over bytes still waiting to be read.
        if (descriptors[1].revents != 0)
            return;
        if ((descriptors[0].revents & POLLIN) == 0)
            continue;
        const ssize_t length = read(masterFd, buffer, sizeof buffer);
        if (length > 0)
            receive(buffer, int(length));
    }
}

// A frame begins at a start byte; bytes before it are noise, and a frame left incomplete for longer
// than a module would wait is dropped.
void ModuleTransport::receive(const char* data, int length)
{
    const qint64 now = clock.elapsed();
    if (now - rxLastMsecs > partialFrameTimeoutMs)
        rxPending.clear();
    rxLastMsecs = now;
    rxPending.append(data, length);
    while (true) {
        const int start = rxPending.indexOf(char(ModuleProtocol::commandStart));
        // With no start byte in sight the whole buffer is noise and goes.
        rxPending.remove(0, start < 0 ? rxPending.size() : start);
        if (rxPending.size() < ModuleProtocol::commandFrameSize)
            return;
        // The 14 bytes are consumed whole whether or not their checksum holds; the search for a
        // start byte resumes after them.
        takeFrame(rxPending.left(ModuleProtocol::commandFrameSize));
        rxPending.remove(0, ModuleProtocol::commandFrameSize);
    }
}

// The command is carried out under the lock that guards the log, so a frame seen in the log has had its effect.
void ModuleTransport::takeFrame(const QByteArray& frame)
{
    const bool valid = ModuleProtocol::isCommandChecksumValid(frame);
    ModuleProtocol::Reply reply;
    ModuleFault fault;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const LoggedFrame logged{clock.elapsed(), frame, valid};
        log.append(logged);
        writeLogLine(logged);
        logChanged.notify_all();
        // A bad frame is logged but gets no answer, and it uses up no fault.
        if (!valid)
            return;
        fault = takeFault(uint8_t(frame.at(1)));
        // A Nack fault bypasses the handler, so the refused command changes nothing in the module.
        reply = fault.kind == ModuleFault::Nack ? ModuleProtocol::Reply::nack() : handler(frame, logged.msecs);
    }
    sendAnswer(ModuleProtocol::answerFrame(reply.type, reply.payload), fault);
}

void ModuleTransport::writeLogLine(const LoggedFrame& frame)
{
    if (!logFile)
        return;
    logFile->write(QByteArray::number(frame.msecs) + ' ' + frame.bytes.toHex(' ') + '\n');
    logFile->flush();
}

// Both the command's own fault and the one for every command count this answer; the command's own wins.
ModuleFault ModuleTransport::takeFault(uint8_t commandCode)
{
    ModuleFault struck;
    const auto found = faults.find(commandCode);
    if (found != faults.end()) {
        // The fault is copied out before the entry may be erased below.
        if (found->strikes())
            struck = *found;
        if (found->isSpent())
            faults.erase(found);
    }
    // strikes() stands first on purpose: behind the other test it would be skipped whenever the
    // command's own fault wins, and this answer would go uncounted.
    if (everyCommandFault.strikes() && struck.kind == ModuleFault::None)
        struck = everyCommandFault;
    if (everyCommandFault.isSpent())
        everyCommandFault = ModuleFault();
    return struck;
}

void ModuleTransport::sendAnswer(const QByteArray& answer, const ModuleFault& fault)
{
    switch (fault.kind) {
    case ModuleFault::Silence: return;
    case ModuleFault::Delay:
        // A false result means stop() was called, and the answer is dropped.
        if (pause(fault.delayMs))
            writePaced(answer);
        return;
    case ModuleFault::Chunked: writeChunked(answer, fault); return;
    case ModuleFault::LeadingNoise:
        // Without a pause the noise and the answer leave in one write, as a host reads them in one chunk.
        if (fault.delayMs <= 0)
            writePaced(fault.noise() + answer);
        else if (writePaced(fault.noise()) && pause(fault.delayMs))
            writePaced(answer);
        return;
    default: writePaced(fault.shape(answer)); return;
    }
}

bool ModuleTransport::writeChunked(const QByteArray& bytes, const ModuleFault& fault)
{
    // A chunk size of zero or less would keep the loop from advancing.
    const int chunk = std::max(1, fault.chunkSize);
    for (int offset = 0; offset < bytes.size(); offset += chunk) {
        // The delay falls between chunks, not before the first, and each chunk is paced afresh.
        if ((offset > 0 && !pause(fault.delayMs)) || !writePaced(bytes.mid(offset, chunk)))
            return false;
    }
    return true;
}

// Each piece goes out when the link would have carried it, so the last byte arrives after
// transferMicros(size, baud).
bool ModuleTransport::writePaced(const QByteArray& bytes)
{
    // The rate is copied once, so a change made meanwhile applies from the next call.
    int baud = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        baud = baudRate;
    }
    if (baud == 0)
        return writeAll(bytes.constData(), bytes.size());
    // About a millisecond's worth of bytes: 11 at 115200 baud. At 9600 the division gives 0, which
    // is raised to 1.
    const int piece = std::max(1, baud / 10 / 1000);
    const auto begin = std::chrono::steady_clock::now();
    for (int offset = 0; offset < bytes.size(); offset += piece) {
        const int length = std::min(piece, bytes.size() - offset);
        // Deadlines count from the common beginning, so lateness does not add up: 20 bytes at
        // 115200 baud go as 11 after 954 microseconds and 9 after 1736.
        if (!waitUntil(begin + std::chrono::microseconds(transferMicros(offset + length, baud))) ||
            !writeAll(bytes.constData() + offset, length))
            return false;
    }
    return true;
}

bool ModuleTransport::writeAll(const char* data, int length)
{
    while (length > 0) {
        const ssize_t written = write(masterFd, data, size_t(length));
        if (written > 0) {
            data += written;
            length -= int(written);
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The buffer is full or the call was interrupted: wait for room, then try again. A host
        // that never reads holds the thread here until stop().
        pollfd descriptors[2] = {{masterFd, POLLOUT, 0}, {wakeFd[0], POLLIN, 0}};
        if (poll(descriptors, 2, partialFrameTimeoutMs) > 0 && descriptors[1].revents != 0)
            return false;
    }
    return true;
}

// Zero or a negative time returns true at once.
bool ModuleTransport::pause(int ms)
{
    return waitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms));
}

// False when stop() was asked for meanwhile. The last stretch is spun rather than slept: waking from a sleep
// takes tens of microseconds here, which would make every paced answer late by as much.
bool ModuleTransport::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    constexpr auto spinnedStretch = std::chrono::microseconds(150);
    while (true) {
        // A wait of 1 ms sleeps for about 850 microseconds and spins for the rest.
        const auto remaining = deadline - spinnedStretch - std::chrono::steady_clock::now();
        if (remaining <= std::chrono::steady_clock::duration::zero())
            break;
        const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(remaining).count();
        const timespec timeout{time_t(nanos / 1000000000), long(nanos % 1000000000)};
        pollfd wake{wakeFd[0], POLLIN, 0};
        // ppoll takes nanoseconds where poll counts whole milliseconds. After an interruption the
        // loop works out the remaining time again.
        const int result = ppoll(&wake, 1, &timeout, nullptr);
        if (result > 0)
            return false;
        if (result < 0 && errno != EINTR)
            break;
    }
    while (std::chrono::steady_clock::now() < deadline) { }
    return true;
}

/*
 * Runs the simulator and the program as child processes that meet in one temporary directory,
 * which holds the simulator's link and log, the program's output and the driver's socket. The
 * environment is fixed when the program starts, so startModule() and useDriver() have to come
 * before startProgram(). Windows are found and operated over the harness's own X connection, while
 * drive() and query() send one line of JSON through the socket and wait for one line back.
 */
#include "ProgramHarness.h"

#include "WireLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <unistd.h>

// Xlib's macros (None, Bool, Status, ...) clash with Qt's names: it comes last.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

constexpr int driverAnswerMs = 10000;

Display* xDisplay(void* display)
{
    return static_cast<Display*>(display);
}

// The first field returned is the third of the file, so field n is at index n - 3. The list is
// empty when the process has no stat file to open.
QStringList procStatFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold blanks: the fields start after the last ')'.
    return QString::fromLatin1(text.mid(text.lastIndexOf(')') + 2)).split(' ');
}

}

ProgramHarness::ProgramHarness() : display(XOpenDisplay(nullptr))
{
    module.setProcessChannelMode(QProcess::SeparateChannels);
    // Into a file, not a pipe: a pipe nobody drains would stall the program's debug output.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setStandardOutputFile(dir.filePath("program.log"));
    QDir(dir.path()).mkpath("work");
    program.setWorkingDirectory(workingDirectory());
}

ProgramHarness::~ProgramHarness()
{
    // The program goes first, so that the module still runs while it shuts down. A process that
    // has not ended 5 s after terminate() is killed, and the last wait collects it before its
    // QProcess is destroyed.
    for (QProcess* process : {&program, &module}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000))
                process->kill();
            process->waitForFinished(5000);
        }
    }
    if (display)
        XCloseDisplay(xDisplay(display));
}

QString ProgramHarness::buildDir()
{
    const QByteArray fromEnvironment = qgetenv("KESTROVA_BUILD_DIR");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    return QCoreApplication::applicationDirPath() + "/..";
}

bool ProgramHarness::startModule(const QString& product, int baud, const QStringList& options)
{
    module.start(buildDir() + "/simulator/kestrova-simulator",
                 QStringList{"--product", product, "--link", dir.filePath("module"), "--log", dir.filePath("log"),
                             "--baud", QString::number(baud)} +
                     options);
    // It prints its port once it serves.
    moduleStarted =
        module.waitForStarted(10000) && module.waitForReadyRead(10000) && QFile::exists(dir.filePath("module"));
    return moduleStarted;
}

bool ProgramHarness::stopModule()
{
    module.terminate();
    // The process must end in time and its link must be gone too. QFile::exists() follows symbolic
    // links, so one that points nowhere counts as gone.
    return module.waitForFinished(10000) && !QFile::exists(dir.filePath("module"));
}

void ProgramHarness::writeLastConfiguration(const QByteArray& xml)
{
    // This is the directory that startProgram() hands over as TMPDIR, so the program can find the
    // file among its temporary files.
    QFile file(lastConfigurationPath());
    file.open(QIODevice::WriteOnly);
    file.write(xml);
}

void ProgramHarness::useDriver()
{
    driven = true;
}

bool ProgramHarness::startProgram(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The variable is set even without a module, which replaces any value inherited from the
    // test's own environment.
    environment.insert("KESTROVA_PORTS", moduleStarted ? dir.filePath("module") : QString());
    environment.insert("TMPDIR", dir.path());
    if (driven) {
        environment.insert("QT_PLUGIN_PATH", buildDir() + "/tests/plugins");
        // Qt takes what follows the colon as the plugin's specification; here it is the socket
        // path that request() connects to.
        environment.insert("QT_QPA_GENERIC_PLUGINS", "kestrovadriver:" + dir.filePath("driver"));
    }
    program.setProcessEnvironment(environment);
    program.start(buildDir() + "/Kestrova", arguments);
    return program.waitForStarted(10000);
}

bool ProgramHarness::waitForProgramEnd(int timeoutMs)
{
    // waitForFinished() returns false for a process that has already ended, so the state is asked
    // first.
    return program.state() == QProcess::NotRunning || program.waitForFinished(timeoutMs);
}

int ProgramHarness::programExitCode() const
{
    return program.exitCode();
}

QProcess::ExitStatus ProgramHarness::programExitStatus() const
{
    return program.exitStatus();
}

QString ProgramHarness::programOutput() const
{
    // Since the output goes to a file, it can be read while the program still runs, as far as it
    // has been written.
    QFile output(dir.filePath("program.log"));
    output.open(QIODevice::ReadOnly);
    return QString::fromLocal8Bit(output.readAll());
}

double ProgramHarness::programCpuSeconds() const
{
    // The times are in clock ticks: with 100 ticks a second, 150 user and 50 system ticks give 2.0
    // s. A program that is no longer running gives 0.
    const QStringList fields = procStatFields(program.processId());
    // utime and stime are fields 14 and 15 of the file, 12 and 13 after the command name.
    if (fields.size() < 14)
        return 0.0;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

QString ProgramHarness::tempPath() const
{
    return dir.path();
}

QString ProgramHarness::workingDirectory() const
{
    return dir.filePath("work");
}

bool ProgramHarness::drive(const QString& operation, const QString& window, const QString& name, const QString& text)
{
    return request(operation, window, name, text, nullptr);
}

QString ProgramHarness::query(const QString& operation, const QString& window, const QString& name)
{
    // The value stays empty when the request fails, so a caller cannot tell a failure from an
    // empty answer.
    QString value;
    request(operation, window, name, QString(), &value);
    return value;
}

// The program opens the driver's socket while it starts: the first request waits for it.
bool ProgramHarness::request(const QString& operation, const QString& window, const QString& name, const QString& text,
                             QString* value)
{
    if (!driver) {
        driver = std::make_unique<QLocalSocket>();
        QElapsedTimer elapsed;
        elapsed.start();
        // A refused connection is normal until the program listens. The loop gives up after 10 s,
        // or sooner when the program has ended. The connection is then kept for later requests.
        do {
            driver->connectToServer(dir.filePath("driver"));
            if (driver->waitForConnected(200))
                break;
            QThread::msleep(50);
        } while (elapsed.elapsed() < driverAnswerMs && program.state() == QProcess::Running);
    }
    if (driver->state() != QLocalSocket::ConnectedState) {
        // Dropping the socket makes the next request connect afresh, also after a connection that
        // worked before was lost.
        driver.reset();
        return false;
    }
    const QJsonObject message{{"op", operation}, {"window", window}, {"name", name}, {"text", text}};
    // Compact JSON holds no raw line break, since those inside strings are escaped, so the line
    // feed marks the end of the request.
    driver->write(QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n');
    driver->flush();
    QElapsedTimer elapsed;
    elapsed.start();
    // Data may arrive in pieces: the wait goes on until a whole line is there, the time is up or
    // the connection is lost.
    while (!driver->canReadLine() && elapsed.elapsed() < driverAnswerMs &&
           driver->state() == QLocalSocket::ConnectedState)
        driver->waitForReadyRead(100);
    if (!driver->canReadLine())
        return false;
    // A line that is not a JSON object gives an empty one, whose "ok" reads as false.
    const QJsonObject answer = QJsonDocument::fromJson(driver->readLine()).object();
    if (value)
        *value = answer["value"].toString();
    return answer["ok"].toBool();
}

QString ProgramHarness::lastConfigurationPath() const
{
    return dir.filePath("Kestrova_TM5570_frame_settings_last.xml");
}

QList<SimulatedModule::LoggedFrame> ProgramHarness::moduleFrames() const
{
    QFile log(dir.filePath("log"));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    QList<SimulatedModule::LoggedFrame> frames;
    for (const QByteArray& line : log.readAll().split('\n')) {
        // A line holds the time, a blank and the bytes in hex: "250 4a01" gives 250 ms and the
        // bytes 4a 01. Lines without a time before the blank are skipped, as is the empty piece
        // after the last line feed.
        const int blank = line.indexOf(' ');
        if (blank <= 0)
            continue;
        SimulatedModule::LoggedFrame frame;
        frame.msecs = line.left(blank).toLongLong();
        frame.bytes = QByteArray::fromHex(line.mid(blank + 1));
        frames.append(frame);
    }
    return frames;
}

QStringList ProgramHarness::moduleCommands() const
{
    return describeCommands(moduleFrames());
}

// Other programs on the same display may show windows of the same title: only the program's own count.
qint64 ProgramHarness::windowProcess(WindowId window) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const Atom pidAtom = XInternAtom(xDisplay(display), "_NET_WM_PID", False);
    if (XGetWindowProperty(xDisplay(display), window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                           &remaining, &data) != Success ||
        !data)
        return -1;
    // Xlib hands over 32-bit property items as longs, also where a long has 64 bits, hence the
    // cast. A window without a usable property gives -1, which matches no process, not even the 0
    // of a program that is not running.
    const qint64 pid = count == 1 && format == 32 ? qint64(*reinterpret_cast<unsigned long*>(data)) : -1;
    XFree(data);
    return pid;
}

ProgramHarness::WindowId ProgramHarness::findWindow(unsigned long parent, const QString& title) const
{
    Window root = 0;
    Window parentOfParent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    // Only the direct children of parent are looked at, not the windows inside them.
    if (!XQueryTree(xDisplay(display), parent, &root, &parentOfParent, &children, &count))
        return 0;
    WindowId found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        char* name = nullptr;
        // XFetchName() comes last because it allocates the name: it runs only for a viewable
        // window of the program, and the body frees what it returned.
        if (XGetWindowAttributes(xDisplay(display), children[i], &attributes) && attributes.map_state == IsViewable &&
            windowProcess(children[i]) == program.processId() && XFetchName(xDisplay(display), children[i], &name) &&
            name) {
            if (QString::fromLocal8Bit(name) == title)
                found = children[i];
            XFree(name);
        }
    }
    if (children)
        XFree(children);
    return found;
}

ProgramHarness::WindowId ProgramHarness::waitForWindow(const QString& title, int timeoutMs) const
{
    if (!display)
        return 0;
    QElapsedTimer elapsed;
    elapsed.start();
    // The search runs at least once, even with a timeout of 0. Between searches the test's own
    // events are handled, so its windows and timers stay alive.
    do {
        if (const WindowId window = findWindow(DefaultRootWindow(xDisplay(display)), title))
            return window;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    } while (elapsed.elapsed() < timeoutMs);
    return 0;
}

QRect ProgramHarness::windowArea(WindowId window) const
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(xDisplay(display), window, &attributes))
        return QRect();
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give the position relative to the parent window; translating the window's own
    // origin gives it on the screen.
    XTranslateCoordinates(xDisplay(display), window, DefaultRootWindow(xDisplay(display)), 0, 0, &x, &y, &child);
    return QRect(x, y, attributes.width, attributes.height);
}

// Windows of other programs on the display may cover it: it is raised first.
QImage ProgramHarness::grab(WindowId window) const
{
    raise(window);
    // The fixed format gives 32 bits per pixel, which paintedArea() relies on when it reads the
    // lines as QRgb.
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
}

bool ProgramHarness::showsColour(WindowId window, const QColor& colour) const
{
    return !paintedArea(window, colour).isEmpty();
}

bool ProgramHarness::clickColour(WindowId window, const QColor& colour) const
{
    // One box encloses all pixels of the colour. If two separate areas had it, the centre could
    // fall between them, so the colour has to be unique in the window.
    const QRect painted = paintedArea(window, colour);
    if (painted.isEmpty())
        return false;
    click(window, painted.center());
    return true;
}

// The bounding box of the pixels in that exact colour; empty when it is too small for a button.
QRect ProgramHarness::paintedArea(WindowId window, const QColor& colour) const
{
    const QImage picture = grab(window);
    const QRgb wanted = colour.rgb();
    QRect painted;
    for (int y = 0; y < picture.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x) {
            // The top byte of an RGB32 pixel carries no meaning, while wanted has it at 255, so it
            // is set before comparing: 0x00ff8000 becomes 0xffff8000.
            if ((line[x] | 0xff000000u) == wanted)
                painted |= QRect(x, y, 1, 1);
        }
    }
    // A box of 40 by 9 pixels counts as nothing, one of 10 by 10 as painted.
    return painted.width() < 10 || painted.height() < 10 ? QRect() : painted;
}

void ProgramHarness::click(WindowId window, const QPoint& position) const
{
    // The events carry the position twice, in the window and on the screen: 20,10 in a window at
    // 100,50 is 120,60 on the screen. They are sent straight to the window, and the pointer does
    // not move.
    const QRect area = windowArea(window);
    for (const int type : {ButtonPress, ButtonRelease}) {
        XEvent event = {};
        event.xbutton.type = type;
        event.xbutton.display = xDisplay(display);
        event.xbutton.window = window;
        event.xbutton.root = DefaultRootWindow(xDisplay(display));
        event.xbutton.x = position.x();
        event.xbutton.y = position.y();
        event.xbutton.x_root = area.x() + position.x();
        event.xbutton.y_root = area.y() + position.y();
        event.xbutton.button = Button1;
        // X reports the buttons as they were just before the event, so the release shows button 1
        // held and the press does not.
        event.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
        event.xbutton.same_screen = True;
        XSendEvent(xDisplay(display), window, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &event);
    }
    XFlush(xDisplay(display));
}

void ProgramHarness::raise(WindowId window) const
{
    XRaiseWindow(xDisplay(display), window);
    // Waits until the server has handled the raise. grab() takes its picture over Qt's own
    // connection, which would otherwise not be ordered after it.
    XSync(xDisplay(display), False);
}

void ProgramHarness::requestClose(WindowId window) const
{
    // Asks the program to close the window, as a window manager does, so its own close handling
    // runs. With an empty event mask the server delivers the message to the client that created
    // the window.
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(xDisplay(display), "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(xDisplay(display), "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(xDisplay(display), window, False, NoEventMask, &event);
    XFlush(xDisplay(display));
}

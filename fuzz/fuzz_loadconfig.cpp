// Feeds arbitrary bytes to the configuration reader: it must load what it can or refuse, never crash or hang.
#include "ApplicationContext.h"
#include "SettingsManager.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

int argc = 1;
char programName[] = "fuzz_loadconfig";
char* argv[] = {programName, nullptr};

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&)
{
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static ApplicationContext context;
    static SettingsManager manager(&context);
    const QString path = dir.filePath("config.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    file.close();
    manager.loadConfig(path);
    return 0;
}

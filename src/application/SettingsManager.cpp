#include "SettingsManager.h"

#include "ApplicationContext.h"
#include "SettingsRules.h"
#include "TemporaryDirectory.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

// Far above any real configuration; keeps a hostile file from costing unbounded time.
constexpr qint64 maxConfigFileSize = 1024 * 1024;
constexpr int maxEntityExpansion = 4096;

// The temporary directory is shared with other users: files there get the stricter rules.
bool isInSharedTemporaryDirectory(const QString& fileName)
{
    return QFileInfo(fileName).absoluteDir() == QDir(TemporaryDirectory::path());
}

// Why a file that open() could not open is refused; empty when there is simply no file.
QString openFailure(int error, bool shared)
{
    if (error == ENOENT)
        return QString();
    if (error == ELOOP && shared)
        return QStringLiteral("it is a symbolic link");
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why an open file is refused; empty when it is accepted.
QString refusal(const struct stat& status, bool shared)
{
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("it is a directory");
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("it is not a regular file");
    if (status.st_size > maxConfigFileSize)
        return QStringLiteral("it is larger than 1 MiB");
    if (shared && status.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    return QString();
}

// Only regular files of bounded size; in the shared temporary directory also no symlink and
// nothing another user planted there. A refusal says why in reason.
bool openForReading(QFile& file, const QString& fileName, QString& reason)
{
    if (fileName.startsWith(QLatin1Char(':'))) {
        file.setFileName(fileName);
        if (file.size() <= maxConfigFileSize && file.open(QIODevice::ReadOnly))
            return true;
        reason = file.errorString();
        return false;
    }
    const bool shared = isInSharedTemporaryDirectory(fileName);
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (shared ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(fileName).constData(), flags);
    if (fd < 0) {
        reason = openFailure(errno, shared);
        return false;
    }
    struct stat status;
    reason = ::fstat(fd, &status) == 0 ? refusal(status, shared) : QString::fromLocal8Bit(std::strerror(errno));
    if (reason.isEmpty() && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    if (reason.isEmpty())
        reason = file.errorString();
    ::close(fd);
    return false;
}

QString textOf(int value)
{
    return QString::number(value, 10);
}

QString textOf(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

QString textOf(const QString& text)
{
    return text;
}

// A text that is no number gives 0; a switch is on exactly when its text is "on".
template <typename T> T valueOf(const QString& text);

template <> int valueOf<int>(const QString& text)
{
    return text.toInt();
}

template <> bool valueOf<bool>(const QString& text)
{
    return text == QLatin1String("on");
}

template <> QString valueOf<QString>(const QString& text)
{
    return text;
}

template <typename T> constexpr const char* childOf = "value";
template <> constexpr const char* childOf<bool> = "state";

// One key of the file: its name, its child element, how its field is written and how it is read back.
struct ConfigKey
{
    QLatin1String name;
    QLatin1String child;
    std::function<QString(Settings&)> write;
    std::function<void(Settings&, const QString&)> read;
};

// A key whose field sits in a group of Settings and whose reader does more than store the value.
template <typename Group, typename T, typename Apply>
ConfigKey keyReadBy(const char* name, Group Settings::*group, T (Group::*get)() const, Apply apply,
                    const char* child = childOf<T>)
{
    return {QLatin1String(name), QLatin1String(child),
            [group, get](Settings& s) { return textOf(((s.*group).*get)()); },
            [group, apply](Settings& s, const QString& text) { apply(s.*group, valueOf<T>(text)); }};
}

template <typename Group, typename T, typename Arg>
ConfigKey key(const char* name, Group Settings::*group, T (Group::*get)() const, void (Group::*set)(Arg))
{
    return keyReadBy(name, group, get, [set](Group& g, T value) { (g.*set)(value); });
}

// A key whose field Settings holds itself.
template <typename T, typename Arg>
ConfigKey key(const char* name, T (Settings::*get)() const, void (Settings::*set)(Arg))
{
    return {QLatin1String(name), QLatin1String(childOf<T>), [get](Settings& s) { return textOf((s.*get)()); },
            [set](Settings& s, const QString& text) { (s.*set)(valueOf<T>(text)); }};
}

// Every key in the order of the file. Each one is read through the setter of its field, so its
// listeners follow; the values that would overflow the views' arithmetic are bounded first.
const std::vector<ConfigKey>& keyTable()
{
    using W = SettingsWindows;
    using L = SettingsLogging;
    static const std::vector<ConfigKey> keys = {
        key("windPosX", &Settings::windows, &W::posX, &W::setPosX),
        key("windPosY", &Settings::windows, &W::posY, &W::setPosY),
        key("windWidth", &Settings::windows, &W::width, &W::setWidth),
        key("windHeight", &Settings::windows, &W::height, &W::setHeight),
        key("windRangePosX", &Settings::windows, &W::rangePosX, &W::setRangePosX),
        key("windRangePosY", &Settings::windows, &W::rangePosY, &W::setRangePosY),
        key("windRangeWidth", &Settings::windows, &W::rangeWidth, &W::setRangeWidth),
        key("windRangeHeight", &Settings::windows, &W::rangeHeight, &W::setRangeHeight),
        key("windFramePosX", &Settings::windows, &W::framePosX, &W::setFramePosX),
        key("windFramePosY", &Settings::windows, &W::framePosY, &W::setFramePosY),
        key("windFrameWidth", &Settings::windows, &W::frameWidth, &W::setFrameWidth),
        key("windFrameHeight", &Settings::windows, &W::frameHeight, &W::setFrameHeight),
        key("windDeveloperPosX", &Settings::windows, &W::developerPosX, &W::setDeveloperPosX),
        key("windDeveloperPosY", &Settings::windows, &W::developerPosY, &W::setDeveloperPosY),
        key("windDeveloperWidth", &Settings::windows, &W::developerWidth, &W::setDeveloperWidth),
        key("windDeveloperHeight", &Settings::windows, &W::developerHeight, &W::setDeveloperHeight),
        key("is_developer", &Settings::isDeveloper, &Settings::setDeveloper),
        key("is_automaticIT", &Settings::intTime, &SettingsIntegrationTime::isAutomatic,
            &SettingsIntegrationTime::setAutomatic),
        key("integration_TOF", &Settings::intTime, &SettingsIntegrationTime::integrationTime,
            &SettingsIntegrationTime::setIntegrationTime),
        // Stepping through 0 and 1 makes the listeners see a change even when the index stays.
        keyReadBy(
            "modulation_frequency_index", &Settings::modulation, &SettingsModulation::frequencyIndex,
            [](SettingsModulation& m, int index) {
                m.setFrequencyIndex(0);
                m.setFrequencyIndex(1);
                m.setFrequencyIndex(index);
            },
            "index"),
        key("log_path", &Settings::logging, &L::path, &L::setPath),
        key("log_filename", &Settings::logging, &L::fileName, &L::setFileName),
        key("log_numberOfPictures", &Settings::logging, &L::numberOfPictures, &L::setNumberOfPictures),
        key("log_Amplitude", &Settings::logging, &L::isLogAmplitude, &L::setLogAmplitude),
        key("log_Distance", &Settings::logging, &L::isLogDistance, &L::setLogDistance),
        key("log_CSV", &Settings::logging, &L::isLogCsv, &L::setLogCsv),
        key("log_PNG", &Settings::logging, &L::isLogPng, &L::setLogPng),
        keyReadBy("minDistance", &Settings::dist, &SettingsDistance::minDistance,
                  [](SettingsDistance& d, int mm) { d.setMinDistance(SettingsRules::distanceFromFile(mm)); }),
        keyReadBy("maxDistance", &Settings::dist, &SettingsDistance::maxDistance,
                  [](SettingsDistance& d, int mm) { d.setMaxDistance(SettingsRules::distanceFromFile(mm)); }),
        keyReadBy("minAmplitude", &Settings::dist, &SettingsDistance::minAmplitude,
                  [](SettingsDistance& d, int value) {
                      d.setMinAmplitude(value);
                      qDebug() << "set.dist.setMinAmplitude(value);" << value;
                  }),
        key("maxAmplitude", &Settings::dist, &SettingsDistance::maxAmplitude, &SettingsDistance::setMaxAmplitude),
        keyReadBy("filter_min_amplitude", &Settings::filter, &SettingsFilter::minAmplitude,
                  [](SettingsFilter& f, int value) {
                      f.setMinAmplitude(value);
                      qDebug() << "filter_min_amplitude" << value;
                  }),
        key("filter_factor", &Settings::filter, &SettingsFilter::factor, &SettingsFilter::setFactor),
        keyReadBy("filter_threshold", &Settings::filter, &SettingsFilter::threshold,
                  [](SettingsFilter& f, int value) { f.setThreshold(SettingsRules::thresholdFromFile(value)); }),
        // The opposite first, so the listeners see a change even when the switch stays.
        keyReadBy("is_enabled_filter", &Settings::filter, &SettingsFilter::isEnabled,
                  [](SettingsFilter& f, bool on) {
                      f.setEnabled(!on);
                      f.setEnabled(on);
                  }),
        key("calibration_offset", &Settings::calibrationOffset, &Settings::setCalibrationOffset),
        key("calibration_number_frames", &Settings::calibrationNumberFrames, &Settings::setCalibrationNumberFrames),
        key("calibration_use_preheat", &Settings::isCalibrationUsePreheat, &Settings::setCalibrationUsePreheat),
        key("calibration_control_temperature", &Settings::isCalibrationControlTemperature,
            &Settings::setCalibrationControlTemperature),
        key("int_time_frame_min", &Settings::intTimeFrameMin, &Settings::setIntTimeFrameMin),
        key("int_time_frame_max", &Settings::intTimeFrameMax, &Settings::setIntTimeFrameMax),
        key("int_time_range_min", &Settings::intTimeRangeMin, &Settings::setIntTimeRangeMin),
        key("int_time_range_10MHz_max", &Settings::intTimeRange10MHzMax, &Settings::setIntTimeRange10MHzMax),
        key("int_time_range_20MHz_max", &Settings::intTimeRange20MHzMax, &Settings::setIntTimeRange20MHzMax),
        key("amp_diff_frame_max", &Settings::ampDiffFrameMax, &Settings::setAmpDiffFrameMax),
    };
    return keys;
}

const ConfigKey* keyNamed(const QString& name)
{
    for (const ConfigKey& entry : keyTable())
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Reads the text of the key's child element and leaves the reader on the key's end tag.
// False for a key without child or a child that could not be read whole.
bool readChildText(QXmlStreamReader& xml, QString& text)
{
    if (!xml.readNextStartElement())
        return false;
    text = xml.readElementText();
    const bool ok = !xml.hasError();
    xml.skipCurrentElement();
    return ok;
}

} // namespace

SettingsManager::SettingsManager(ApplicationContext* context, QObject* parent) : QObject(parent), set(context->settings)
{
}

SettingsManager::~SettingsManager()
{
    qDebug() << "***SettingsManager destroyed";
}

QString SettingsManager::errorString() const
{
    return failure;
}

QString SettingsManager::defaultConfigPath(int moduleIndex)
{
    return moduleIndex == 0 ? QStringLiteral(":/config/Kestrova_TL5530_range_settings_default.xml")
                            : QStringLiteral(":/config/Kestrova_TM5570_frame_settings_default.xml");
}

void SettingsManager::saveConfig(const QString& fileName)
{
    failure.clear();
    const bool shared = isInSharedTemporaryDirectory(fileName);
    if (shared && QFileInfo(fileName).isSymLink()) {
        failure = QStringLiteral("it is a symbolic link");
        qWarning() << "saveConfig: not following the symbolic link" << fileName;
        return;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        failure = file.errorString();
        qWarning() << "saveConfig: cannot write" << fileName << failure;
        return;
    }
    if (shared)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("config"));
    for (const ConfigKey& entry : keyTable()) {
        xml.writeStartElement(entry.name);
        xml.writeTextElement(entry.child, entry.write(set));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();

    qDebug() << fileName;
    if (xml.hasError() || !file.commit()) {
        failure = file.errorString();
        qWarning() << "saveConfig: cannot write" << fileName << failure;
    }
}

bool SettingsManager::loadConfig(const QString& filename)
{
    qDebug() << "loadConfig(QString filename): " << filename;
    failure.clear();
    QFile file;
    if (!openForReading(file, filename, failure))
        return false;

    QXmlStreamReader xml(&file);
    xml.setEntityExpansionLimit(maxEntityExpansion);
    // A file that holds no configuration counts as none, so the caller falls back to the defaults.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("config")) {
        failure = QStringLiteral("it holds no configuration");
        return false;
    }

    while (xml.readNextStartElement()) {
        currentElement = xml.name().toString();
        const ConfigKey* entry = keyNamed(currentElement);
        QString text;
        if (entry && readChildText(xml, text))
            entry->read(set, text);
        else if (xml.isStartElement())
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        qDebug() << xml.errorString();

    set.notifyConfigLoaded();
    return true;
}

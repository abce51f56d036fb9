#include "SettingsManager.h"

#include "ApplicationContext.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace {

// Far above any real configuration; keeps a hostile file from costing unbounded time.
constexpr qint64 maxConfigFileSize = 1024 * 1024;
constexpr int maxEntityExpansion = 4096;

// The temporary directory is shared with other users: files there get the stricter rules.
bool isInSharedTemporaryDirectory(const QString& fileName)
{
    return QFileInfo(fileName).absoluteDir() == QDir(QDir::tempPath());
}

// Only regular files of bounded size; in the shared temporary directory also no symlink and
// nothing another user planted there.
bool openForReading(QFile& file, const QString& fileName)
{
    if (fileName.startsWith(QLatin1Char(':'))) {
        file.setFileName(fileName);
        return file.size() <= maxConfigFileSize && file.open(QIODevice::ReadOnly);
    }
    const bool shared = isInSharedTemporaryDirectory(fileName);
    const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (shared ? O_NOFOLLOW : 0);
    const int fd = ::open(QFile::encodeName(fileName).constData(), flags);
    if (fd < 0)
        return false;
    struct stat status;
    const bool acceptable = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_size <= maxConfigFileSize && (!shared || status.st_uid == ::geteuid());
    if (!acceptable || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QString switchText(bool on)
{
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

void writeKey(QXmlStreamWriter& xml, const QString& key, const QString& child, const QString& text)
{
    xml.writeStartElement(key);
    xml.writeTextElement(child, text);
    xml.writeEndElement();
}

void writeInt(QXmlStreamWriter& xml, const QString& key, int value)
{
    writeKey(xml, key, QStringLiteral("value"), QString::number(value, 10));
}

void writeSwitch(QXmlStreamWriter& xml, const QString& key, bool on)
{
    writeKey(xml, key, QStringLiteral("state"), switchText(on));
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

// Acts only on the start tag of its own key and only with a child text read without error.
class KeyReader
{
public:
    KeyReader(QXmlStreamReader& xml, const QString& currentElement) : xml(xml), currentElement(currentElement) { }

    void text(const QString& key, const std::function<void(const QString&)>& apply)
    {
        QString value;
        if (xml.isStartElement() && currentElement == key && readChildText(xml, value))
            apply(value);
    }

    void integer(const QString& key, const std::function<void(int)>& apply)
    {
        text(key, [&apply](const QString& value) { apply(value.toInt()); });
    }

    void onOff(const QString& key, const std::function<void(bool)>& apply)
    {
        text(key, [&apply](const QString& value) { apply(value == QLatin1String("on")); });
    }

private:
    QXmlStreamReader& xml;
    const QString& currentElement;
};

} // namespace

SettingsManager::SettingsManager(ApplicationContext* context, QObject* parent) : QObject(parent), set(context->settings)
{
}

SettingsManager::~SettingsManager()
{
    qDebug() << "***SettingsManager destroyed";
}

void SettingsManager::saveConfig(const QString& fileName)
{
    const bool shared = isInSharedTemporaryDirectory(fileName);
    if (shared && QFileInfo(fileName).isSymLink()) {
        qWarning() << "saveConfig: not following the symbolic link" << fileName;
        return;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning() << "saveConfig: cannot write" << fileName << file.errorString();
        return;
    }
    if (shared)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("config"));
    writeWindows(xml);
    writeDeveloper(xml);
    writeIntegrationTime(xml);
    writeModulation(xml);
    writeLogging(xml);
    writeDistance(xml);
    writeFilter(xml);
    writeCalibration(xml);
    writeIntegrationLimits(xml);
    xml.writeEndElement();
    xml.writeEndDocument();

    qDebug() << fileName;
    if (xml.hasError() || !file.commit())
        qWarning() << "saveConfig: cannot write" << fileName << file.errorString();
}

bool SettingsManager::loadConfig(const QString& filename)
{
    qDebug() << "loadConfig(QString filename): " << filename;
    QFile file;
    if (!openForReading(file, filename))
        return false;

    QXmlStreamReader xml(&file);
    xml.setEntityExpansionLimit(maxEntityExpansion);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("config"))
        return true;

    while (xml.readNextStartElement()) {
        currentElement = xml.name().toString();
        readWindows(xml);
        readDeveloper(xml);
        readIntegrationTime(xml);
        readModulation(xml);
        readLogging(xml);
        readDistance(xml);
        readFilter(xml);
        readCalibration(xml);
        readIntegrationLimits(xml);
        if (xml.isStartElement())
            xml.skipCurrentElement();
    }
    if (xml.hasError())
        qDebug() << xml.errorString();

    set.notifyConfigLoaded();
    return true;
}

void SettingsManager::writeWindows(QXmlStreamWriter& xml)
{
    const SettingsWindows& w = set.windows;
    writeInt(xml, QStringLiteral("windPosX"), w.posX());
    writeInt(xml, QStringLiteral("windPosY"), w.posY());
    writeInt(xml, QStringLiteral("windWidth"), w.width());
    writeInt(xml, QStringLiteral("windHeight"), w.height());
    writeInt(xml, QStringLiteral("windRangePosX"), w.rangePosX());
    writeInt(xml, QStringLiteral("windRangePosY"), w.rangePosY());
    writeInt(xml, QStringLiteral("windRangeWidth"), w.rangeWidth());
    writeInt(xml, QStringLiteral("windRangeHeight"), w.rangeHeight());
    writeInt(xml, QStringLiteral("windFramePosX"), w.framePosX());
    writeInt(xml, QStringLiteral("windFramePosY"), w.framePosY());
    writeInt(xml, QStringLiteral("windFrameWidth"), w.frameWidth());
    writeInt(xml, QStringLiteral("windFrameHeight"), w.frameHeight());
    writeInt(xml, QStringLiteral("windDeveloperPosX"), w.developerPosX());
    writeInt(xml, QStringLiteral("windDeveloperPosY"), w.developerPosY());
    writeInt(xml, QStringLiteral("windDeveloperWidth"), w.developerWidth());
    writeInt(xml, QStringLiteral("windDeveloperHeight"), w.developerHeight());
}

void SettingsManager::writeDeveloper(QXmlStreamWriter& xml)
{
    writeSwitch(xml, QStringLiteral("is_developer"), set.isDeveloper());
}

void SettingsManager::writeIntegrationTime(QXmlStreamWriter& xml)
{
    writeSwitch(xml, QStringLiteral("is_automaticIT"), set.intTime.isAutomatic());
    writeInt(xml, QStringLiteral("integration_TOF"), set.intTime.integrationTime());
}

void SettingsManager::writeModulation(QXmlStreamWriter& xml)
{
    writeKey(xml, QStringLiteral("modulation_frequency_index"), QStringLiteral("index"),
             QString::number(set.modulation.frequencyIndex(), 10));
}

void SettingsManager::writeLogging(QXmlStreamWriter& xml)
{
    const SettingsLogging& l = set.logging;
    writeKey(xml, QStringLiteral("log_path"), QStringLiteral("value"), l.path());
    writeKey(xml, QStringLiteral("log_filename"), QStringLiteral("value"), l.fileName());
    writeInt(xml, QStringLiteral("log_numberOfPictures"), l.numberOfPictures());
    writeSwitch(xml, QStringLiteral("log_Amplitude"), l.isLogAmplitude());
    writeSwitch(xml, QStringLiteral("log_Distance"), l.isLogDistance());
    writeSwitch(xml, QStringLiteral("log_CSV"), l.isLogCsv());
    writeSwitch(xml, QStringLiteral("log_PNG"), l.isLogPng());
}

void SettingsManager::writeDistance(QXmlStreamWriter& xml)
{
    writeInt(xml, QStringLiteral("minDistance"), set.dist.minDistance());
    writeInt(xml, QStringLiteral("maxDistance"), set.dist.maxDistance());
    writeInt(xml, QStringLiteral("minAmplitude"), set.dist.minAmplitude());
    writeInt(xml, QStringLiteral("maxAmplitude"), set.dist.maxAmplitude());
}

void SettingsManager::writeFilter(QXmlStreamWriter& xml)
{
    writeInt(xml, QStringLiteral("filter_min_amplitude"), set.filter.minAmplitude());
    writeInt(xml, QStringLiteral("filter_factor"), set.filter.factor());
    writeInt(xml, QStringLiteral("filter_threshold"), set.filter.threshold());
    writeSwitch(xml, QStringLiteral("is_enabled_filter"), set.filter.isEnabled());
}

void SettingsManager::writeCalibration(QXmlStreamWriter& xml)
{
    writeInt(xml, QStringLiteral("calibration_offset"), set.calibrationOffset());
    writeInt(xml, QStringLiteral("calibration_number_frames"), set.calibrationNumberFrames());
    writeSwitch(xml, QStringLiteral("calibration_use_preheat"), set.isCalibrationUsePreheat());
    writeSwitch(xml, QStringLiteral("calibration_control_temperature"), set.isCalibrationControlTemperature());
}

void SettingsManager::writeIntegrationLimits(QXmlStreamWriter& xml)
{
    writeInt(xml, QStringLiteral("int_time_frame_min"), set.intTimeFrameMin());
    writeInt(xml, QStringLiteral("int_time_frame_max"), set.intTimeFrameMax());
    writeInt(xml, QStringLiteral("int_time_range_min"), set.intTimeRangeMin());
    writeInt(xml, QStringLiteral("int_time_range_10MHz_max"), set.intTimeRange10MHzMax());
    writeInt(xml, QStringLiteral("int_time_range_20MHz_max"), set.intTimeRange20MHzMax());
    writeInt(xml, QStringLiteral("amp_diff_frame_max"), set.ampDiffFrameMax());
}

void SettingsManager::readWindows(QXmlStreamReader& xml)
{
    SettingsWindows& w = set.windows;
    KeyReader key(xml, currentElement);
    key.integer(QStringLiteral("windPosX"), [&w](int v) { w.setPosX(v); });
    key.integer(QStringLiteral("windPosY"), [&w](int v) { w.setPosY(v); });
    key.integer(QStringLiteral("windWidth"), [&w](int v) { w.setWidth(v); });
    key.integer(QStringLiteral("windHeight"), [&w](int v) { w.setHeight(v); });
    key.integer(QStringLiteral("windRangePosX"), [&w](int v) { w.setRangePosX(v); });
    key.integer(QStringLiteral("windRangePosY"), [&w](int v) { w.setRangePosY(v); });
    key.integer(QStringLiteral("windRangeWidth"), [&w](int v) { w.setRangeWidth(v); });
    key.integer(QStringLiteral("windRangeHeight"), [&w](int v) { w.setRangeHeight(v); });
    key.integer(QStringLiteral("windFramePosX"), [&w](int v) { w.setFramePosX(v); });
    key.integer(QStringLiteral("windFramePosY"), [&w](int v) { w.setFramePosY(v); });
    key.integer(QStringLiteral("windFrameWidth"), [&w](int v) { w.setFrameWidth(v); });
    key.integer(QStringLiteral("windFrameHeight"), [&w](int v) { w.setFrameHeight(v); });
    key.integer(QStringLiteral("windDeveloperPosX"), [&w](int v) { w.setDeveloperPosX(v); });
    key.integer(QStringLiteral("windDeveloperPosY"), [&w](int v) { w.setDeveloperPosY(v); });
    key.integer(QStringLiteral("windDeveloperWidth"), [&w](int v) { w.setDeveloperWidth(v); });
    key.integer(QStringLiteral("windDeveloperHeight"), [&w](int v) { w.setDeveloperHeight(v); });
}

void SettingsManager::readDeveloper(QXmlStreamReader& xml)
{
    KeyReader(xml, currentElement).onOff(QStringLiteral("is_developer"), [this](bool on) { set.setDeveloper(on); });
}

void SettingsManager::readIntegrationTime(QXmlStreamReader& xml)
{
    SettingsIntegrationTime& t = set.intTime;
    KeyReader key(xml, currentElement);
    key.onOff(QStringLiteral("is_automaticIT"), [&t](bool on) { t.setAutomatic(on); });
    key.integer(QStringLiteral("integration_TOF"), [&t](int v) { t.setIntegrationTime(v); });
}

void SettingsManager::readModulation(QXmlStreamReader& xml)
{
    SettingsModulation& m = set.modulation;
    // Stepping through 0 and 1 makes the listeners see a change even when the index stays.
    KeyReader(xml, currentElement).integer(QStringLiteral("modulation_frequency_index"), [&m](int index) {
        m.setFrequencyIndex(0);
        m.setFrequencyIndex(1);
        m.setFrequencyIndex(index);
    });
}

void SettingsManager::readLogging(QXmlStreamReader& xml)
{
    SettingsLogging& l = set.logging;
    KeyReader key(xml, currentElement);
    key.text(QStringLiteral("log_path"), [&l](const QString& v) { l.setPath(v); });
    key.text(QStringLiteral("log_filename"), [&l](const QString& v) { l.setFileName(v); });
    key.integer(QStringLiteral("log_numberOfPictures"), [&l](int v) { l.setNumberOfPictures(v); });
    key.onOff(QStringLiteral("log_Amplitude"), [&l](bool on) { l.setLogAmplitude(on); });
    key.onOff(QStringLiteral("log_Distance"), [&l](bool on) { l.setLogDistance(on); });
    key.onOff(QStringLiteral("log_CSV"), [&l](bool on) { l.setLogCsv(on); });
    key.onOff(QStringLiteral("log_PNG"), [&l](bool on) { l.setLogPng(on); });
}

void SettingsManager::readDistance(QXmlStreamReader& xml)
{
    SettingsDistance& d = set.dist;
    KeyReader key(xml, currentElement);
    key.integer(QStringLiteral("minDistance"), [&d](int v) { d.setMinDistance(v); });
    key.integer(QStringLiteral("maxDistance"), [&d](int v) { d.setMaxDistance(v); });
    key.integer(QStringLiteral("minAmplitude"), [&d](int v) {
        d.setMinAmplitude(v);
        qDebug() << "set.dist.setMinAmplitude(value);" << v;
    });
    key.integer(QStringLiteral("maxAmplitude"), [&d](int v) { d.setMaxAmplitude(v); });
}

void SettingsManager::readFilter(QXmlStreamReader& xml)
{
    SettingsFilter& f = set.filter;
    KeyReader key(xml, currentElement);
    key.integer(QStringLiteral("filter_min_amplitude"), [&f](int v) {
        f.setMinAmplitude(v);
        qDebug() << "filter_min_amplitude" << v;
    });
    key.integer(QStringLiteral("filter_factor"), [&f](int v) { f.setFactor(v); });
    key.integer(QStringLiteral("filter_threshold"), [&f](int v) { f.setThreshold(v); });
    // The opposite first, so the listeners see a change even when the switch stays.
    key.onOff(QStringLiteral("is_enabled_filter"), [&f](bool on) {
        f.setEnabled(!on);
        f.setEnabled(on);
    });
}

void SettingsManager::readCalibration(QXmlStreamReader& xml)
{
    KeyReader key(xml, currentElement);
    key.integer(QStringLiteral("calibration_offset"), [this](int v) { set.setCalibrationOffset(v); });
    key.integer(QStringLiteral("calibration_number_frames"), [this](int v) { set.setCalibrationNumberFrames(v); });
    key.onOff(QStringLiteral("calibration_use_preheat"), [this](bool on) { set.setCalibrationUsePreheat(on); });
    key.onOff(QStringLiteral("calibration_control_temperature"),
              [this](bool on) { set.setCalibrationControlTemperature(on); });
}

void SettingsManager::readIntegrationLimits(QXmlStreamReader& xml)
{
    KeyReader key(xml, currentElement);
    key.integer(QStringLiteral("int_time_frame_min"), [this](int v) { set.setIntTimeFrameMin(v); });
    key.integer(QStringLiteral("int_time_frame_max"), [this](int v) { set.setIntTimeFrameMax(v); });
    key.integer(QStringLiteral("int_time_range_min"), [this](int v) { set.setIntTimeRangeMin(v); });
    key.integer(QStringLiteral("int_time_range_10MHz_max"), [this](int v) { set.setIntTimeRange10MHzMax(v); });
    key.integer(QStringLiteral("int_time_range_20MHz_max"), [this](int v) { set.setIntTimeRange20MHzMax(v); });
    key.integer(QStringLiteral("amp_diff_frame_max"), [this](int v) { set.setAmpDiffFrameMax(v); });
}

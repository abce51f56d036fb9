/*
 * Plays the user of the live page: sets up settings, lists which sending fields are enabled, and
 * makes actions that type or click on a page passed in later. Both public enabledFields overloads
 * share one loop over sendingFields and differ only in how they ask about a field, directly or
 * through the harness. Fields are found by object name, and the in-process lookups need each name
 * to exist.
 */
#include "LivePageUser.h"

#include "ProgramHarness.h"
#include "Settings.h"
#include "SettingsManager.h"

#include <QAbstractSpinBox>
#include <QFile>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <functional>

namespace {

QStringList enabledFields(const std::function<bool(const QString& name)>& isEnabled)
{
    QStringList enabled;
    for (const QString& name : sendingFields)
        if (isEnabled(name))
            enabled.append(name);
    return enabled;
}

void typeInto(QAbstractSpinBox* box, const QString& text)
{
    // Selecting everything makes the typed text replace the old value; Return then ends the edit.
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

}

void imagerUserSettings(Settings& settings)
{
    settings.setDeveloper(true);
    settings.intTime.setAutomatic(false);
    settings.intTime.setIntegrationTime(700);
    settings.filter.setEnabled(true);
    settings.filter.setFactor(300);
    settings.filter.setThreshold(1000);
    settings.modulation.setFrequencyIndex(1);
}

void rangeUserSettings(Settings& settings)
{
    // The calls below must come after this one, as they override part of it: the time 700 becomes
    // 640, the filter goes off and the frequency index returns to 0.
    imagerUserSettings(settings);
    settings.setModuleIndex(0);
    settings.intTime.setIntegrationTime(640);
    settings.filter.setEnabled(false);
    settings.modulation.setFrequencyIndex(0);
}

QStringList moduleSettings(const Settings& settings)
{
    // Booleans are formatted as numbers, so a manual time of 700 reads "automatic 0", "time 700".
    return {QString("developer %1").arg(settings.isDeveloper()),
            QString("automatic %1").arg(settings.intTime.isAutomatic()),
            QString("time %1").arg(settings.intTime.integrationTime()),
            QString("filter %1").arg(settings.filter.isEnabled()),
            QString("factor %1").arg(settings.filter.factor()),
            QString("threshold %1").arg(settings.filter.threshold()),
            QString("frequency %1").arg(settings.modulation.frequencyIndex())};
}

const QStringList sendingFields{"sbIntegrationTime3D", "rbAutomatic", "rbManual",   "cbModeFrequency",
                                "cbTemporalFilter",    "sbFactor",    "sbThreshold"};

QStringList enabledFields(const QWidget* livePage)
{
    return enabledFields([livePage](const QString& name) { return livePage->findChild<QWidget*>(name)->isEnabled(); });
}

QStringList enabledFields(ProgramHarness& harness, const QString& mainTitle)
{
    // Any answer other than "true" counts as disabled.
    return enabledFields(
        [&harness, &mainTitle](const QString& name) { return harness.query("enabled", mainTitle, name) == "true"; });
}

PageAction typeIntegrationTime(const QString& text)
{
    return [text](QWidget* page) { typeInto(page->findChild<QAbstractSpinBox*>("sbIntegrationTime3D"), text); };
}

// On the indicator at the left end: a box stretched by its layout takes no click beyond its text.
PageAction clickField(const char* name)
{
    // The name is captured as a bare pointer, so it must outlive the action, as a string literal
    // does.
    return [name](QWidget* page) {
        QWidget* field = page->findChild<QWidget*>(name);
        // Six pixels from the left edge, or the middle of a field narrower than twelve: a width of
        // 8 gives 4.
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier,
                          QPoint(std::min(6, field->width() / 2), field->height() / 2));
    };
}

PageAction keyUpOn(const char* name)
{
    return [name](QWidget* page) { QTest::keyClick(page->findChild<QWidget*>(name), Qt::Key_Up); };
}

QByteArray defaultConfigurationWithTime(int moduleIndex, int time)
{
    // Only the text in memory is changed; the configuration file is just read.
    QFile defaults(SettingsManager::defaultConfigPath(moduleIndex));
    defaults.open(QIODevice::ReadOnly);
    QByteArray text = defaults.readAll();
    // The search for the value starts at the integration_TOF tag, so equal tags of earlier
    // settings are passed over. The file must contain both tags.
    const int value = text.indexOf("<value>", text.indexOf("<integration_TOF>"));
    // The replaced span ends before the closing tag, which stays: with time 640,
    // <value>700</value> becomes <value>640</value>.
    text.replace(value, text.indexOf("</value>", value) - value, "<value>" + QByteArray::number(time));
    return text;
}

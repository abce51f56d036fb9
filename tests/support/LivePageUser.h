#ifndef LIVEPAGEUSER_H
#define LIVEPAGEUSER_H

#include <QString>
#include <QStringList>

#include <functional>

class ProgramHarness;
class QWidget;
class Settings;

// What a user has set and does on the live page, for the tests that try its controls while another
// window has the module.

// The settings a user had, each other than the product's default configuration: on the imager developer
// mode with its panels, a manual time and the filter on; on the range product the filter off.
void imagerUserSettings(Settings& settings);
void rangeUserSettings(Settings& settings);
// The settings that reach the module, one line each.
QStringList moduleSettings(const Settings& settings);

// The live page's fields that send to the module, and those of them enabled: on the page in this
// process, or in the program under test, whose main window has that title.
extern const QStringList sendingFields;
QStringList enabledFields(const QWidget* livePage);
QStringList enabledFields(ProgramHarness& harness, const QString& mainTitle);

// The keyboard and the mouse on a field of the live page, which a disabled field does not take.
using PageAction = std::function<void(QWidget* livePage)>;
PageAction typeIntegrationTime(const QString& text);
PageAction clickField(const char* name);
PageAction keyUpOn(const char* name);

// The product's default configuration with another integration time.
QByteArray defaultConfigurationWithTime(int moduleIndex, int time);

#endif

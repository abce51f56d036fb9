/*
 * Constructs the settings object for the windows under its parent.
 */
#include "SettingsWindows.h"

SettingsWindows::SettingsWindows(QObject* parent) : QObject(parent)
{
}

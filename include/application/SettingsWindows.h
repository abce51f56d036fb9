/*
 * Keeps four window geometries and gives each of their position and size fields a named getter and
 * setter. The macro writes these pairs as inline methods that work directly on the public geometry
 * members, so a value set through a method is seen in the member and the other way round. The
 * setters check no range and emit no signal, so a window learns of a new value only by reading it.
 * The macro is undefined after the class and cannot reach files that include this one.
 */
#ifndef SETTINGSWINDOWS_H
#define SETTINGSWINDOWS_H

#include "WindowGeometry.h"

#include <QObject>

// One field of a window's geometry, by the name the configuration file and the views use.
#define SETTINGS_WINDOWS_FIELD(getter, setter, window, field)                                                          \
    int getter() const                                                                                                 \
    {                                                                                                                  \
        return window.field;                                                                                           \
    }                                                                                                                  \
    void setter(int value)                                                                                             \
    {                                                                                                                  \
        window.field = value;                                                                                          \
    }

// Window geometries in pixels: main window, range scope, imager frame view, developer views.
class SettingsWindows : public QObject
{
    Q_OBJECT

public:
    explicit SettingsWindows(QObject* parent = nullptr);

    // Public, so a caller can also take or replace a whole geometry at once instead of going
    // through four accessors.
    WindowGeometry mainWindow;
    WindowGeometry range;
    WindowGeometry frame;
    // Shared by the developer views of every pixel-field size.
    WindowGeometry developer;

    // Each line yields two methods: this one makes posX() and setPosX(), and setPosX(40) stores 40
    // in mainWindow.x, which posX() then returns. A further window needs its own geometry member
    // and four such lines.
    SETTINGS_WINDOWS_FIELD(posX, setPosX, mainWindow, x)
    SETTINGS_WINDOWS_FIELD(posY, setPosY, mainWindow, y)
    SETTINGS_WINDOWS_FIELD(width, setWidth, mainWindow, width)
    SETTINGS_WINDOWS_FIELD(height, setHeight, mainWindow, height)
    SETTINGS_WINDOWS_FIELD(rangePosX, setRangePosX, range, x)
    SETTINGS_WINDOWS_FIELD(rangePosY, setRangePosY, range, y)
    SETTINGS_WINDOWS_FIELD(rangeWidth, setRangeWidth, range, width)
    SETTINGS_WINDOWS_FIELD(rangeHeight, setRangeHeight, range, height)
    SETTINGS_WINDOWS_FIELD(framePosX, setFramePosX, frame, x)
    SETTINGS_WINDOWS_FIELD(framePosY, setFramePosY, frame, y)
    SETTINGS_WINDOWS_FIELD(frameWidth, setFrameWidth, frame, width)
    SETTINGS_WINDOWS_FIELD(frameHeight, setFrameHeight, frame, height)
    SETTINGS_WINDOWS_FIELD(developerPosX, setDeveloperPosX, developer, x)
    SETTINGS_WINDOWS_FIELD(developerPosY, setDeveloperPosY, developer, y)
    SETTINGS_WINDOWS_FIELD(developerWidth, setDeveloperWidth, developer, width)
    SETTINGS_WINDOWS_FIELD(developerHeight, setDeveloperHeight, developer, height)
};

#undef SETTINGS_WINDOWS_FIELD

#endif

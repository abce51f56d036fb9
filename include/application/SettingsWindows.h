#ifndef SETTINGSWINDOWS_H
#define SETTINGSWINDOWS_H

#include <QObject>

// One int field of window geometry with its getter and setter.
#define SETTINGS_WINDOWS_FIELD(name, setter)                                                                           \
public:                                                                                                                \
    int name() const                                                                                                   \
    {                                                                                                                  \
        return m_##name;                                                                                               \
    }                                                                                                                  \
    void setter(int value)                                                                                             \
    {                                                                                                                  \
        m_##name = value;                                                                                              \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    int m_##name = 0;

// Window geometries in pixels: main window, range scope, imager frame view, developer views.
class SettingsWindows : public QObject
{
    Q_OBJECT

public:
    explicit SettingsWindows(QObject* parent = nullptr);

    SETTINGS_WINDOWS_FIELD(posX, setPosX)
    SETTINGS_WINDOWS_FIELD(posY, setPosY)
    SETTINGS_WINDOWS_FIELD(width, setWidth)
    SETTINGS_WINDOWS_FIELD(height, setHeight)
    SETTINGS_WINDOWS_FIELD(rangePosX, setRangePosX)
    SETTINGS_WINDOWS_FIELD(rangePosY, setRangePosY)
    SETTINGS_WINDOWS_FIELD(rangeWidth, setRangeWidth)
    SETTINGS_WINDOWS_FIELD(rangeHeight, setRangeHeight)
    SETTINGS_WINDOWS_FIELD(framePosX, setFramePosX)
    SETTINGS_WINDOWS_FIELD(framePosY, setFramePosY)
    SETTINGS_WINDOWS_FIELD(frameWidth, setFrameWidth)
    SETTINGS_WINDOWS_FIELD(frameHeight, setFrameHeight)
    SETTINGS_WINDOWS_FIELD(developerPosX, setDeveloperPosX)
    SETTINGS_WINDOWS_FIELD(developerPosY, setDeveloperPosY)
    SETTINGS_WINDOWS_FIELD(developerWidth, setDeveloperWidth)
    SETTINGS_WINDOWS_FIELD(developerHeight, setDeveloperHeight)
};

#undef SETTINGS_WINDOWS_FIELD

#endif

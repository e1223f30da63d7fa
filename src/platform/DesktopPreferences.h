#pragma once

#include <QObject>

// The colour scheme the desktop asks applications for.
enum class ColorScheme { NoPreference, Dark, Light };

// The desktop's appearance settings. Values may arrive late (they are read without
// blocking); a change is announced by a signal.
class DesktopPreferences : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual ColorScheme colorScheme() const = 0;
    // The user asked applications to keep animation to a minimum.
    virtual bool reduceMotion() const = 0;

signals:
    void colorSchemeChanged();
    void reduceMotionChanged();
};

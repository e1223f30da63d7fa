#pragma once

#include "ui/kit/DynamicColor.h"

#include <QObject>
#include <QPalette>

#include <optional>

class DesktopPreferences;

// Decides whether the interface is drawn light or dark, and whether it may move: an
// override first (the "--dark" switch, tests, the gallery), then the desktop's settings,
// else the lightness of the palette the platform started with. Each change installs an
// application palette made from the theme, so stock widgets follow and kit widgets,
// which resolve their colours from the palette at paint time, repaint; nothing is rebuilt.
class ThemeAppearance : public QObject
{
    Q_OBJECT

public:
    ThemeAppearance(DesktopPreferences *desktop, const QPalette &startPalette,
                    QObject *parent = nullptr);

    Appearance appearance() const;
    bool reduceMotion() const;

    void setOverride(std::optional<Appearance> appearance);
    void setReduceMotionOverride(std::optional<bool> reduce);

    // The application palette of the theme in one appearance.
    static QPalette palette(Appearance appearance);

signals:
    void appearanceChanged(Appearance appearance);
    void reduceMotionChanged(bool reduce);

private:
    void refreshAppearance();
    void refreshMotion();

    DesktopPreferences *m_desktop;
    Appearance m_startAppearance;
    std::optional<Appearance> m_override;
    std::optional<bool> m_reduceMotionOverride;
    Appearance m_appearance = Appearance::Unknown;
    bool m_reduceMotion = false;
};

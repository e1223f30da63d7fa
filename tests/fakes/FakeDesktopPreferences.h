#pragma once

#include "platform/DesktopPreferences.h"

// Desktop settings a test sets by hand; each change is announced as the portal's would be.
class FakeDesktopPreferences final : public DesktopPreferences
{
    Q_OBJECT

public:
    ColorScheme colorScheme() const override { return m_colorScheme; }
    bool reduceMotion() const override { return m_reduceMotion; }

    void setColorScheme(ColorScheme scheme)
    {
        if (scheme == m_colorScheme)
            return;
        m_colorScheme = scheme;
        emit colorSchemeChanged();
    }

    void setReduceMotion(bool reduce)
    {
        if (reduce == m_reduceMotion)
            return;
        m_reduceMotion = reduce;
        emit reduceMotionChanged();
    }

private:
    ColorScheme m_colorScheme = ColorScheme::NoPreference;
    bool m_reduceMotion = false;
};

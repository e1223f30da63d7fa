/*
 * Tracks whether the interface is light or dark and whether motion is reduced. Each refresh works
 * out the wanted value from the override, the desktop preferences if there are any, and the start
 * palette's appearance, and acts only when that value differs from the stored one. A change of
 * appearance installs the theme palette application-wide and then emits; a change of motion only
 * emits. The desktop's signals and both override setters feed the same two refresh functions.
 */
#include "ui/kit/ThemeAppearance.h"

#include "platform/DesktopPreferences.h"
#include "ui/kit/Theme.h"

#include <QApplication>

ThemeAppearance::ThemeAppearance(DesktopPreferences *desktop, const QPalette &startPalette,
                                 QObject *parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_startAppearance(appearanceOf(startPalette))
{
    // Without desktop preferences, only the overrides and the start palette decide, and no signal
    // is connected.
    if (m_desktop) {
        connect(m_desktop, &DesktopPreferences::colorSchemeChanged, this,
                &ThemeAppearance::refreshAppearance);
        connect(m_desktop, &DesktopPreferences::reduceMotionChanged, this,
                &ThemeAppearance::refreshMotion);
    }
    // The stored values start at Unknown and false, so these first refreshes fill them in, and
    // constructing the object already installs the application palette.
    refreshAppearance();
    refreshMotion();
}

Appearance ThemeAppearance::appearance() const
{
    return m_appearance;
}

bool ThemeAppearance::reduceMotion() const
{
    return m_reduceMotion;
}

void ThemeAppearance::setOverride(std::optional<Appearance> appearance)
{
    m_override = appearance;
    refreshAppearance();
}

void ThemeAppearance::setReduceMotionOverride(std::optional<bool> reduce)
{
    m_reduceMotionOverride = reduce;
    refreshMotion();
}

void ThemeAppearance::refreshAppearance()
{
    // Order of priority: the override, then a dark or light desktop scheme, then the start
    // palette's appearance when there is no preference or no desktop.
    Appearance wanted = m_startAppearance;
    const ColorScheme scheme = m_desktop ? m_desktop->colorScheme() : ColorScheme::NoPreference;
    if (m_override)
        wanted = *m_override;
    else if (scheme == ColorScheme::Dark)
        wanted = Appearance::Dark;
    else if (scheme == ColorScheme::Light)
        wanted = Appearance::Light;
    // A repeated signal that changes nothing returns here, before the palette is reset or anything
    // is emitted.
    if (wanted == m_appearance)
        return;
    m_appearance = wanted;
    // The palette is installed before the signal, so receivers that read the application palette
    // already see the new colours.
    QApplication::setPalette(palette(m_appearance));
    emit appearanceChanged(m_appearance);
}

void ThemeAppearance::refreshMotion()
{
    // An override of false still wins over the desktop. Without an override or a desktop, motion
    // is not reduced.
    const bool reduce = m_reduceMotionOverride.value_or(m_desktop && m_desktop->reduceMotion());
    if (reduce == m_reduceMotion)
        return;
    m_reduceMotion = reduce;
    emit reduceMotionChanged(m_reduceMotion);
}

QPalette ThemeAppearance::palette(Appearance appearance)
{
    const auto color = [appearance](const DynamicColor &dynamic) {
        return dynamic.resolve(appearance);
    };
    QPalette result;
    result.setColor(QPalette::Window, color(Theme::drawer));
    result.setColor(QPalette::WindowText, color(Theme::ink));
    result.setColor(QPalette::Base, color(Theme::paper));
    result.setColor(QPalette::AlternateBase, color(Theme::paperBack));
    result.setColor(QPalette::Text, color(Theme::ink));
    result.setColor(QPalette::Button, color(Theme::pressboard));
    result.setColor(QPalette::ButtonText, color(Theme::ink));
    result.setColor(QPalette::BrightText, color(Theme::paper));
    result.setColor(QPalette::ToolTipBase, color(Theme::paper));
    result.setColor(QPalette::ToolTipText, color(Theme::ink));
    result.setColor(QPalette::PlaceholderText, color(Theme::ink3));
    result.setColor(QPalette::Highlight, color(Theme::accent));
    // Highlighted text is white in both appearances, on the accent highlight.
    result.setColor(QPalette::HighlightedText, Qt::white);
    result.setColor(QPalette::Link, color(Theme::accent));
    result.setColor(QPalette::LinkVisited, color(Theme::Platform::purple));
    result.setColor(QPalette::Light, color(Theme::paper));
    result.setColor(QPalette::Midlight, color(Theme::paperBack));
    result.setColor(QPalette::Mid, color(Theme::pressboard));
    result.setColor(QPalette::Dark, color(Theme::ink3));
    result.setColor(QPalette::Shadow, QColor(0, 0, 0, 60));
    // These setColor calls give disabled foreground text ink3. Every other role keeps, in all
    // groups, the single value set above.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        result.setColor(QPalette::Disabled, role, color(Theme::ink3));
    }
    return result;
}

#include "moc_ThemeAppearance.cpp"

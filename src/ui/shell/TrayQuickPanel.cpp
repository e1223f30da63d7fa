/*
 * Stands in for a quick panel: both its hot key and show() call the tray panel toggle, and its
 * display calls do nothing. install registers the stored combination or the default. setHotKey
 * swaps in a new HotKey and, if the grabber refuses it, restores the one stored before; the
 * setting is written only when the new key registers.
 */
#include "ui/shell/TrayQuickPanel.h"

#include "base/Log.h"

#include <QSettings>

TrayQuickPanel::TrayQuickPanel(QSettings &settings, KeyGrabber *grabber,
                               std::function<void()> togglePanel)
    : m_settings(settings)
    , m_grabber(grabber)
    , m_togglePanel(std::move(togglePanel))
{}

TrayQuickPanel::~TrayQuickPanel() = default;

void TrayQuickPanel::install()
{
    // A null grabber means no X11 display, so no hot key is made at all.
    if (!m_grabber) {
        qCInfo(Log::ui, "no global hot key without an X11 display");
        return;
    }
    const QVariant stored = m_settings.value(HotKeyCombo::defaultsKey);
    const HotKeyCombo combo = HotKeyCombo::storedOrDefault(
        stored.isValid() ? std::optional(stored.toString()) : std::nullopt);
    m_hotKey = std::make_unique<HotKey>(combo, m_togglePanel, *m_grabber);
    // A refused key is only logged; the unregistered HotKey is kept.
    if (!m_hotKey->isRegistered()) {
        qCWarning(Log::ui, "hot key %s refused (%d)", qPrintable(combo.linuxDisplay()),
                  int(m_hotKey->registration()));
    }
}

bool TrayQuickPanel::setHotKey(const HotKeyCombo &combo)
{
    if (!m_grabber || !combo.isUsable())
        return false;
    const QVariant stored = m_settings.value(HotKeyCombo::defaultsKey);
    const HotKeyCombo previous = HotKeyCombo::storedOrDefault(
        stored.isValid() ? std::optional(stored.toString()) : std::nullopt);
    // The old HotKey is destroyed before the new one is made, so the two never exist at once.
    m_hotKey.reset();
    m_hotKey = std::make_unique<HotKey>(combo, m_togglePanel, *m_grabber);
    if (!m_hotKey->isRegistered()) {
        m_hotKey = std::make_unique<HotKey>(previous, m_togglePanel, *m_grabber);
        return false;
    }
    // The default combination removes the setting, so storedOrDefault falls back to it; any other
    // combination is stored.
    if (combo == HotKeyCombo::commandShiftV())
        m_settings.remove(HotKeyCombo::defaultsKey);
    else
        m_settings.setValue(HotKeyCombo::defaultsKey, combo.stored());
    hotKeyChanged();
    return true;
}

void TrayQuickPanel::show(const QString &)
{
    m_togglePanel();
}

void TrayQuickPanel::showCopied(const QString &)
{}

void TrayQuickPanel::selfTestEscape(LogLine log, std::function<void()> done)
{
    // There is no quick panel to open: every look finds it closed.
    log(QStringLiteral("quickpanel open visible=false key=false query=nil"));
    log(QStringLiteral("quickpanel after esc#1 visible=false query='nil'"));
    log(QStringLiteral("quickpanel after esc#2 visible=false"));
    done();
}

#pragma once

#include "capture/HotKey.h"
#include "ui/shell/QuickPanelHost.h"

#include <functional>
#include <memory>

class QSettings;

// Until a quick panel is registered, the hot key opens the tray panel at the pointer.
class TrayQuickPanel final : public QuickPanelHost
{
public:
    // grabber may be null (no X11): then there is no hot key.
    TrayQuickPanel(QSettings &settings, KeyGrabber *grabber, std::function<void()> togglePanel);
    ~TrayQuickPanel() override;

    void install() override;
    void show(const QString &query) override;
    bool setHotKey(const HotKeyCombo &combo) override;
    void showCopied(const QString &text) override;
    void selfTestEscape(LogLine log, std::function<void()> done) override;

    const HotKey *hotKey() const { return m_hotKey.get(); }

private:
    QSettings &m_settings;
    KeyGrabber *m_grabber;
    std::function<void()> m_togglePanel;
    std::unique_ptr<HotKey> m_hotKey;
};

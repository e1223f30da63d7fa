#pragma once

#include "ui/shell/QuickPanelHost.h"

#include <memory>

class AutoPaste;
class QuickPanelController;
class X11FrontWindow;
class X11PasteKeyboard;
class X11WindowActivator;
struct ShellContext;

// The quick panel as the shell uses it, with the X11 pieces it pastes through.
class QuickPanelAdapter final : public QuickPanelHost
{
public:
    // None off X11, where there is no hot key to grab and no window to paste into.
    static std::unique_ptr<QuickPanelHost> make(ShellContext &context);

    ~QuickPanelAdapter() override;

    void install() override;
    void show(const QString &query) override;
    bool setHotKey(const HotKeyCombo &combo) override;
    void showCopied(const QString &text) override;
    void selfTestEscape(LogLine log, std::function<void()> done) override;
    void whenShown(QObject *receiver, std::function<void()> action) override;

private:
    QuickPanelAdapter() = default;

    std::unique_ptr<X11FrontWindow> m_frontWindow;
    std::unique_ptr<X11PasteKeyboard> m_keyboard;
    std::unique_ptr<X11WindowActivator> m_activator;
    std::unique_ptr<AutoPaste> m_autoPaste;
    // Last, so that it goes first.
    std::unique_ptr<QuickPanelController> m_controller;
};

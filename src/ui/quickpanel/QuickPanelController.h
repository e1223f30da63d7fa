#pragma once

#include "base/Clock.h"
#include "capture/AutoPaste.h"
#include "capture/HotKey.h"
#include "clips/Clip.h"
#include "platform/AppWindow.h"
#include "ui/quickpanel/QuickPanelView.h"
#include "ui/quickpanel/model/QuickPanelKeyMap.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CaptureController;
class CopiedHUD;
class FrontWindow;
class KeyGrabber;
class LibraryStore;
class QSettings;
class QTimer;
class QuickPanelModel;
class StoreListRunner;
class UrlOpener;
class WindowActivator;
struct KitContext;

// Owns the quick panel and its hot key: shows the panel over the window the user works in,
// maps the keys while the panel is active, and pastes the chosen clip back into that window.
// Main thread only.
class QuickPanelController : public QObject
{
    Q_OBJECT

public:
    // A showing's Return and Ctrl+1–9 wait this long at most for the list of what was typed.
    static constexpr std::chrono::milliseconds pendingWait{1000};

    struct Services
    {
        LibraryStore &store;
        // The library model's delete, so that the deletion is synced like any other edit.
        std::function<void(const Clip &)> deleteClip;
        CaptureController &capture;
        AutoPaste &autoPaste;
        const FrontWindow &frontWindow;
        WindowActivator &activator;
        KeyGrabber &grabber;
        UrlOpener &opener;
        QSettings &settings;
        const KitContext &kit;
        Clock &clock;
        // The server time of the latest hot-key press, for the activation request.
        std::function<quint32()> pressTime = [] { return 0u; };
        // Whether a compositor draws translucent windows.
        std::function<bool()> compositing = [] { return false; };
        QuickPanelView::PreviewFactory preview = {};
    };

    explicit QuickPanelController(Services services, QObject *parent = nullptr);
    ~QuickPanelController() override;

    // Registers the hot key and the key map; the panel is built when the loop next idles.
    void install();
    // Whether the panel is shown and holds the keyboard.
    bool panelIsActive() const;
    // Shows the panel with a fresh model searching for the text.
    void show(const QString &query);
    // Hides the panel and gives the keyboard back to the window it was shown over.
    void hide();
    // Replaces the hot key; false, with the previous one registered again, when the new one
    // is not usable or cannot be registered.
    bool setHotKey(const HotKey::Combo &combo);
    HotKey::Combo combo() const;
    // The short notice under the pointer after a copy elsewhere.
    void showCopied(const QString &text);
    // Opens the panel with "prompt", presses Escape twice and logs what each step left.
    void selfTestEscape(std::function<void(const QString &)> log, std::function<void()> done);

    QuickPanelView *panel() const { return m_panel.get(); }
    QuickPanelModel *panelModel() const { return m_model; }
    CopiedHUD *notice() const { return m_notice.get(); }
    const std::optional<AppWindow> &previousWindow() const { return m_previous; }
    const HotKey *hotKey() const { return m_hotKey.get(); }

    // Where the panel goes in the available area of the screen under the pointer.
    static QRect placement(QSize panel, const QRect &available);

signals:
    // "clip.quickPanelShown"
    void shown();
    // A paste of this showing ended.
    void pasted(AutoPaste::Outcome outcome);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanel();
    void toggle();
    void checkResign();
    // The key map; true when the key was taken.
    bool handle(const QKeyEvent &event);
    void carryOut(const QuickPanelKeyMap::Press &press);
    bool closeTrayPanel(QObject *receiver);
    void whenSettled(std::function<void()> action);
    void paste(const Clip &clip, bool markdown, bool plain);
    void tell(AutoPaste::Outcome outcome, std::optional<QPoint> at);
    void openLink(const Clip &clip);
    void focusPanel();
    std::optional<AppWindow> frontWindowOutsideUs() const;

    Services m_services;
    std::unique_ptr<QuickPanelView> m_panel;
    std::unique_ptr<StoreListRunner> m_runner;
    std::unique_ptr<CopiedHUD> m_notice;
    QPointer<QuickPanelModel> m_model;
    std::unique_ptr<HotKey> m_hotKey;
    std::optional<AppWindow> m_previous;
    bool m_hadActivation = false;
    QMetaObject::Connection m_waitConnection;
    QTimer *m_waitTimer;
    QTimer *m_focusCheck;
    std::vector<std::unique_ptr<Clock::Wait>> m_selfTest;
};

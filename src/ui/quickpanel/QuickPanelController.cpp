/*
 * Runs the quick panel. install registers the global hot key and an application-wide event filter,
 * and builds the panel, list runner and copied notice on the next event-loop turn. show remembers
 * the window in front outside this application, gives the panel a fresh model, places it and
 * activates it. While the panel is active, key presses go through the key map to carryOut, which
 * either changes the model or pastes. A paste waits for a pending list through whenSettled, hides
 * the panel and hands the clip to auto-paste, with the remembered window as the target. Activation
 * leaving the panel, once the panel has had it, hides the panel.
 */
#include "ui/quickpanel/QuickPanelController.h"

#include "base/Log.h"
#include "capture/CaptureController.h"
#include "platform/FrontWindow.h"
#include "platform/UrlOpener.h"
#include "platform/WindowActivator.h"
#include "present/ClipDisplay.h"
#include "present/PanelWords.h"
#include "store/LibraryStore.h"
#include "ui/quickpanel/CopiedHUD.h"
#include "ui/quickpanel/model/QuickPanelModel.h"
#include "ui/quickpanel/model/StoreListRunner.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPainterPath>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>

namespace {

// The tray panel's object name, which closeTrayPanel uses to recognise the tray panel's window.
const QString trayPanelName = QStringLiteral("menuBarPanel");

QString visibleText(const QWidget *panel)
{
    return panel && panel->isVisible() ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

QuickPanelController::QuickPanelController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_waitTimer(new QTimer(this))
    , m_focusCheck(new QTimer(this))
{
    // Both timers fire once. The focus check runs after the activator's grace period, once per
    // focusPanel on X11.
    m_waitTimer->setSingleShot(true);
    m_focusCheck->setSingleShot(true);
    m_focusCheck->setInterval(WindowActivator::managerGrace);
    // A window manager that has not handed the panel the keyboard by now is not going to.
    connect(m_focusCheck, &QTimer::timeout, this, [this] {
        // Only a panel that is still showing and still lacks the keyboard is given it.
        if (m_panel && m_panel->isVisible() &&
            !m_services.activator.hasKeyboard(quint32(m_panel->winId())))
            m_services.activator.giveKeyboard(quint32(m_panel->winId()));
    });
}

QuickPanelController::~QuickPanelController()
{
    // The filter was installed on the application in install. Removing it stops events from
    // reaching a destroyed controller.
    qApp->removeEventFilter(this);
}

void QuickPanelController::install()
{
    m_hotKey = std::make_unique<HotKey>(
        combo(), [this] { toggle(); }, m_services.grabber);
    if (!m_hotKey->isRegistered())
        qCWarning(Log::ui, "quick panel hot key %s not registered", qPrintable(combo().display()));
    qApp->installEventFilter(this);
    // The build waits for the next event-loop turn. show, tell and showCopied also call
    // buildPanel, and its early return makes each repeat cost nothing.
    QTimer::singleShot(0, this, &QuickPanelController::buildPanel);
}

void QuickPanelController::buildPanel()
{
    if (m_panel)
        return;
    // Compositing is read once; the panel and the notice both take their translucency from this
    // value.
    const bool compositing = m_services.compositing();
    m_panel = std::make_unique<QuickPanelView>(m_services.kit, m_services.preview);
    if (compositing) {
        m_panel->setAttribute(Qt::WA_TranslucentBackground);
    } else {
        QPainterPath outline;
        // Without a compositor, a mask of the fixed panel size with rounded corners cuts the
        // panel's corners away.
        outline.addRoundedRect(QRectF(QPointF(), QuickPanelView::panelSize),
                               QuickPanelView::cornerRadius, QuickPanelView::cornerRadius);
        m_panel->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    connect(m_panel.get(), &QuickPanelView::pasteRequested, this,
            [this](const Clip &clip, bool markdown) { paste(clip, markdown, false); });
    // Typing needs the XTest extension; there is nothing to grant, so the link only hides.
    connect(m_panel.get(), &QuickPanelView::autoPasteRequested, this, [this] {
        hide();
        m_services.autoPaste.requestTrust();
    });
    // The panel's own window gaining focus marks the panel as activated. Any other focus window,
    // or none, leads to a check on whether the user has left.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (!m_panel || !m_panel->isVisible())
            return;
        if (window && window == m_panel->windowHandle())
            m_hadActivation = true;
        else
            checkResign();
    });
    m_runner = std::make_unique<StoreListRunner>(m_services.store);
    m_notice = std::make_unique<CopiedHUD>(m_services.clock, compositing);
}

// Activation went elsewhere once the panel had it: the user has left the panel. A dialog
// the panel opened counts as the panel.
void QuickPanelController::checkResign()
{
    // A panel that has never been activated is not hidden when focus goes elsewhere.
    if (!m_hadActivation)
        return;
    // The check runs on the next event-loop turn and reads the active window then. A window whose
    // parent is the panel keeps the panel open.
    QTimer::singleShot(0, this, [this] {
        const QWidget *active = QApplication::activeWindow();
        if (m_panel && m_panel->isVisible() && !panelIsActive() &&
            !(active && active->parentWidget() == m_panel.get()))
            m_panel->hide();
    });
}

void QuickPanelController::toggle()
{
    if (m_panel && m_panel->isVisible())
        hide();
    else
        show(QString());
}

std::optional<AppWindow> QuickPanelController::frontWindowOutsideUs() const
{
    const std::optional<AppWindow> front = m_services.frontWindow.frontWindow();
    // A window of this process, whether matched by process id or by one of its top-level window
    // ids, is never the target, so hide and paste never go back into the application itself.
    if (!front || front->pid == QCoreApplication::applicationPid())
        return std::nullopt;
    for (const QWidget *window : QApplication::topLevelWidgets()) {
        if (window->internalWinId() == front->id)
            return std::nullopt;
    }
    return front;
}

void QuickPanelController::show(const QString &query)
{
    buildPanel();
    // Read before the panel shows; hide gives focus back to this window and paste types into it.
    m_previous = frontWindowOutsideUs();
    std::optional<QString> title;
    if (m_previous && !m_previous->title.isEmpty())
        title = m_previous->title;
    const std::optional<QuickPanelModel::Counts> counts =
        logged("counts", [this] { return m_services.store.counts(); });
    // Each show gets a fresh model with the current counts, front window title, query and trust.
    // The old model is deleted later, once control returns to the event loop.
    if (m_model)
        m_model->deleteLater();
    m_model = new QuickPanelModel(m_runner->runner(), counts, title, query,
                                  m_services.autoPaste.isTrusted(), m_panel.get());
    m_panel->setModel(m_model);
    // The panel opens on the screen under the pointer, else on the primary screen. With no screen
    // at all, the panel keeps its last geometry.
    const QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        m_panel->setGeometry(placement(QuickPanelView::panelSize, screen->availableGeometry()));
    // Reset before showing, so an activation from an earlier show does not count toward leaving.
    m_hadActivation = false;
    m_panel->show();
    m_panel->raise();
    focusPanel();
    emit shown();
}

void QuickPanelController::focusPanel()
{
    // Off X11, Qt activates the window. On xcb, the activator gets the hot key's press time, and
    // the focus check retries after the grace period.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        m_panel->activateWindow();
        return;
    }
    m_services.activator.activate(quint32(m_panel->winId()), m_services.pressTime());
    m_focusCheck->start();
}

void QuickPanelController::hide()
{
    if (!m_panel || !m_panel->isVisible())
        return;
    m_panel->hide();
    // Focus goes back to the window that was in front when the panel opened.
    if (m_previous)
        m_services.activator.activate(m_previous->id);
}

QRect QuickPanelController::placement(QSize panel, const QRect &available)
{
    // An available area of 1920x1080 and a 600x400 panel give left 660 and top 540 - 260 = 280, a
    // little above centre. Taking min with the far edges and then max with the near ones puts a
    // panel larger than the area at the area's top-left.
    const int left = available.left() + (available.width() - panel.width()) / 2;
    const int top = available.top() + available.height() / 2 - int(0.65 * panel.height());
    const int right = available.left() + available.width() - panel.width();
    const int bottom = available.top() + available.height() - panel.height();
    return QRect(QPoint(std::max(std::min(left, right), available.left()),
                        std::max(std::min(top, bottom), available.top())),
                 panel);
}

// The focus window is the surer sign: after a hide, the X server may hand the panel the
// keyboard again without the application naming it its active window.
bool QuickPanelController::panelIsActive() const
{
    return m_panel && m_panel->isVisible() &&
           (m_panel->isActiveWindow() ||
            (m_panel->windowHandle() && QGuiApplication::focusWindow() == m_panel->windowHandle()));
}

bool QuickPanelController::eventFilter(QObject *watched, QEvent *event)
{
    // Activation events of the panel itself are tracked here as well as through the focus-window
    // signal, whichever comes.
    if (m_panel && watched == m_panel.get()) {
        if (event->type() == QEvent::WindowActivate)
            m_hadActivation = true;
        else if (event->type() == QEvent::WindowDeactivate)
            checkResign();
    }
    // Events other than key presses always go on.
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    // While the panel is active, a key that maps to a command is consumed, and any other key goes
    // on to the focused widget.
    if (panelIsActive())
        return handle(key);
    // An Escape while the panel is not active can still close the tray panel.
    return key.key() == Qt::Key_Escape && closeTrayPanel(watched);
}

// Only an Escape meant for the tray panel itself: one for a menu the panel opened closes that
// menu alone.
bool QuickPanelController::closeTrayPanel(QObject *receiver)
{
    const auto *widget = qobject_cast<QWidget *>(receiver);
    QWidget *window = widget ? widget->window() : nullptr;
    // A receiver inside a menu belongs to another window, so that Escape goes on to the menu.
    if (!window || window->objectName() != trayPanelName || !window->isVisible())
        return false;
    window->close();
    return true;
}

bool QuickPanelController::handle(const QKeyEvent &event)
{
    if (!m_model)
        return false;
    const std::optional<QuickPanelKeyMap::Press> press =
        QuickPanelKeyMap::pressOf(event.key(), event.modifiers());
    // Keys without a command, such as typing into the search, are not consumed.
    if (!press)
        return false;
    carryOut(*press);
    return true;
}

void QuickPanelController::carryOut(const QuickPanelKeyMap::Press &press)
{
    using enum QuickPanelKeyMap::Command;
    switch (press.command) {
    case Paste:
    case PastePlain:
        // plain is captured from the press. The selected clip is looked up only once the list has
        // settled.
        whenSettled([this, plain = press.command == PastePlain] {
            if (const std::optional<Clip> clip = m_model->selectedClip())
                paste(*clip, false, plain);
        });
        return;
    case PasteLink:
        whenSettled([this] {
            const std::optional<Clip> clip = m_model->selectedClip();
            // A link paste happens only for a URL clip; for any other clip the press does nothing.
            if (clip && clip->kind == ClipKind::Url)
                paste(*clip, true, false);
        });
        return;
    case NextScope:
    case PreviousScope:
        m_model->nextScope(press.command == NextScope ? +1 : -1);
        return;
    case Dismiss:
        // The first Escape clears a search, and the next one hides the panel.
        if (!m_model->query().isEmpty())
            m_model->setQuery(QString());
        else
            hide();
        return;
    case Down:
    case Up:
        m_model->move(press.command == Down ? +1 : -1);
        return;
    case OpenLink:
        if (const std::optional<Clip> clip = m_model->selectedClip())
            openLink(*clip);
        return;
    case TogglePinned:
        // Pinned toggles against all. Any other scope goes to pinned. The selection returns to the
        // first row before the reload.
        m_model->setScope(m_model->scope() == LibraryScope::pinned() ? LibraryScope::all()
                                                                     : LibraryScope::pinned());
        m_model->setSelection(0);
        m_model->reload();
        return;
    case PasteShortcut:
        // The shortcut number is captured now, and the clip it names is looked up after the list
        // settles.
        whenSettled([this, n = press.shortcut] {
            if (const std::optional<Clip> clip = m_model->clipAtShortcut(n))
                paste(*clip, false, false);
        });
        return;
    }
}

// What was typed last decides what is pasted, so a paste waits (briefly) for its list.
void QuickPanelController::whenSettled(std::function<void()> action)
{
    // A newer paste replaces one that is still waiting: the old settle connection and timer are
    // dropped first.
    disconnect(m_waitConnection);
    m_waitTimer->stop();
    if (!m_model->isPending()) {
        action();
        return;
    }
    // The settle signal and the timer share one action. once disconnects both, so whichever fires
    // first runs the action alone.
    auto run = std::make_shared<std::function<void()>>(std::move(action));
    const auto once = [this, run] {
        disconnect(m_waitConnection);
        m_waitTimer->stop();
        m_waitTimer->disconnect();
        // The action runs only while a model exists.
        if (m_model)
            (*run)();
    };
    m_waitConnection = connect(m_model, &QuickPanelModel::settled, this, once);
    m_waitTimer->disconnect();
    connect(m_waitTimer, &QTimer::timeout, this, once);
    // pendingWait bounds the wait. After it, the action runs on whatever the list shows then.
    m_waitTimer->start(pendingWait);
}

void QuickPanelController::paste(const Clip &clip, bool markdown, bool plain)
{
    // The panel is hidden directly, not through hide(), so focus is not handed back here;
    // auto-paste gets the target instead.
    const std::optional<AppWindow> target = m_previous;
    std::optional<QPoint> at;
    if (m_panel) {
        // The panel's centre becomes the place of any copied-only notice.
        at = m_panel->geometry().center();
        m_panel->hide();
    }
    // Auto-paste may report after the controller is gone, and the QPointer then makes the report
    // do nothing.
    const AutoPaste::Report report = [self = QPointer(this), at](AutoPaste::Outcome outcome) {
        if (!self)
            return;
        self->tell(outcome, at);
        emit self->pasted(outcome);
    };
    const bool secret = clip.sensitive.has_value();
    if (markdown) {
        const QString link = clip.text.trimmed();
        // The link becomes "[label](link)", where the label is the clip's title or else the bare
        // form of the link.
        const QString label = clip.title.value_or(ClipDisplay::bareURL(link));
        m_services.autoPaste.paste(QStringLiteral("[%1](%2)").arg(label, link), std::nullopt,
                                   target, secret, report);
    } else {
        // Nothing is typed, and no secret deleted, when the clip did not reach the clipboard.
        if (!m_services.capture.paste(clip, plain))
            return;
        m_services.autoPaste.pasteCurrent(target, report);
    }
    // Only now is the secret on the clipboard, so deleting it loses nothing.
    if (secret)
        m_services.deleteClip(clip);
}

void QuickPanelController::tell(AutoPaste::Outcome outcome, std::optional<QPoint> at)
{
    // Only copiedOnly produces a notice, with the long stay, telling the user to press paste
    // themselves.
    if (outcome != AutoPaste::Outcome::copiedOnly)
        return;
    buildPanel();
    // buildPanel makes sure the notice exists even if no panel was ever shown.
    m_notice->showNotice(PanelWords::copiedPressPaste(), at, true);
}

void QuickPanelController::showCopied(const QString &text)
{
    buildPanel();
    // A plain copy shows under the pointer with the short stay.
    m_notice->showNotice(text, std::nullopt, false);
}

// Only a web page opens; a file: or custom address could start a program.
void QuickPanelController::openLink(const Clip &clip)
{
    if (clip.kind != ClipKind::Url)
        return;
    // StrictMode rejects loosely formed text. Any opener outcome other than Opened leaves the
    // panel open.
    const QUrl url(clip.text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || m_services.opener.openLink(url) != UrlOpener::Outcome::Opened)
        return;
    hide();
}

bool QuickPanelController::setHotKey(const HotKey::Combo &combo)
{
    // An unusable combo is rejected before the current key is touched.
    if (!combo.isUsable())
        return false;
    const HotKey::Combo previous = this->combo();
    // The current key is released first, so its grab is gone before the new combo registers.
    m_hotKey.reset();
    auto made = std::make_unique<HotKey>(
        combo, [this] { toggle(); }, m_services.grabber);
    if (made->isRegistered()) {
        m_hotKey = std::move(made);
        // The default combo is stored as no setting at all, so combo() falls back to it.
        if (combo == HotKey::Combo::commandShiftV())
            m_services.settings.remove(HotKey::Combo::defaultsKey);
        else
            m_services.settings.setValue(HotKey::Combo::defaultsKey, combo.stored());
        return true;
    }
    // On failure the previous combo is registered again, and that registration's own result is not
    // checked.
    made.reset();
    m_hotKey = std::make_unique<HotKey>(
        previous, [this] { toggle(); }, m_services.grabber);
    return false;
}

HotKey::Combo QuickPanelController::combo() const
{
    const QVariant stored = m_services.settings.value(HotKey::Combo::defaultsKey);
    // With no stored setting, nullopt asks for the default combo.
    return HotKey::Combo::storedOrDefault(stored.isValid() ? std::optional(stored.toString())
                                                           : std::nullopt);
}

// Opens the panel with the query "prompt". After 600 ms it logs visibility, activity and the query
// and posts an Escape. After another 400 ms it logs again and posts a second Escape. After a final
// 400 ms it logs visibility and calls done. m_selfTest holds the waits, and clearing it cancels an
// earlier run.
void QuickPanelController::selfTestEscape(std::function<void(const QString &)> log,
                                          std::function<void()> done)
{
    show(QStringLiteral("prompt"));
    const auto pressEscape = [this] {
        if (!m_panel)
            return;
        QWidget *target = m_panel->focusWidget() ? m_panel->focusWidget() : m_panel.get();
        // The Escape is posted to the focused widget, so it passes through the application event
        // filter like a real key press.
        QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape,
                                                          Qt::NoModifier, QString(QChar(0x1b))));
    };
    const auto query = [this] { return m_model ? m_model->query() : QStringLiteral("nil"); };
    m_selfTest.clear();
    m_selfTest.push_back(m_services.clock.after(std::chrono::milliseconds(600), [=, this] {
        log(QStringLiteral("quickpanel open visible=%1 key=%2 query=%3")
                .arg(visibleText(m_panel.get()),
                     m_panel && m_panel->isActiveWindow() ? QStringLiteral("true")
                                                          : QStringLiteral("false"),
                     query()));
        pressEscape();
        m_selfTest.push_back(m_services.clock.after(std::chrono::milliseconds(400), [=, this] {
            log(QStringLiteral("quickpanel after esc#1 visible=%1 query='%2'")
                    .arg(visibleText(m_panel.get()), query()));
            pressEscape();
            m_selfTest.push_back(m_services.clock.after(std::chrono::milliseconds(400), [=, this] {
                log(QStringLiteral("quickpanel after esc#2 visible=%1")
                        .arg(visibleText(m_panel.get())));
                done();
            }));
        }));
    }));
}

#include "moc_QuickPanelController.cpp"

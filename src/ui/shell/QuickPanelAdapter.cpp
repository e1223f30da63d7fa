/*
 * Builds the shell's quick panel on X11. make() creates the X11 window, keyboard and activator
 * pieces, joins them into AutoPaste, and hands them to one QuickPanelController along with the
 * shell's model, settings and kit. Every other method forwards to that controller. setHotKey also
 * tells the host's hot-key watchers, and whenShown ties an action to the controller's shown
 * signal. The adapter owns the pieces and the controller that refers to them.
 */
#include "ui/shell/QuickPanelAdapter.h"

#include "base/Log.h"
#include "capture/AutoPaste.h"
#include "capture/CaptureController.h"
#include "library/LibraryModel.h"
#include "platform/KeyGrabber.h"
#include "platform/X11Compositor.h"
#include "platform/X11FrontWindow.h"
#include "platform/X11PasteKeyboard.h"
#include "platform/X11WindowActivator.h"
#include "store/LibraryStore.h"
#include "ui/clipkit/KitContext.h"
#include "ui/inspector/InspectorFactories.h"
#include "ui/quickpanel/QuickPanelController.h"
#include "ui/shell/ShellContext.h"

std::unique_ptr<QuickPanelHost> QuickPanelAdapter::make(ShellContext &context)
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    // Without an X connection, a key grabber or a clipboard there is no host, and the null result
    // leaves the shell with no quick panel.
    if (!x11 || !context.keyGrabber || !context.clipboard)
        return nullptr;
    std::unique_ptr<QuickPanelAdapter> adapter(new QuickPanelAdapter);
    adapter->m_frontWindow = std::make_unique<X11FrontWindow>(*x11);
    adapter->m_keyboard = std::make_unique<X11PasteKeyboard>(*x11);
    adapter->m_activator = std::make_unique<X11WindowActivator>(*x11);
    // AutoPaste holds the keyboard and activator made just above. Declaring them as earlier
    // members means they are destroyed after it.
    adapter->m_autoPaste = std::make_unique<AutoPaste>(*context.clipboard, *adapter->m_keyboard,
                                                       *adapter->m_activator);
    KeyGrabber *grabber = context.keyGrabber;
    LibraryModel &model = context.model;
    // The services capture the context's model by reference and the grabber by pointer, so the
    // context must outlive the controller.
    QuickPanelController::Services services{
        model.store(),
        [&model](const Clip &clip) { model.deleteClip(clip); },
        context.capture,
        *adapter->m_autoPaste,
        *adapter->m_frontWindow,
        *adapter->m_activator,
        *grabber,
        context.opener,
        context.settings,
        context.kit,
        context.kit.clock,
        [grabber] { return grabber->lastPressTime(); },
        [connection = *x11] { return x11CompositorRunning(connection); },
        // The preview shows the clip whole; the list carries a long text cut. A preview only
        // shows, so on a failed read it shows what the list carries.
        [preview = InspectorFactories::quickPanelPreview(context.kit),
         &store = model.store()](const Clip &clip, QWidget *parent) {
            // The first value_or covers a read that failed and was logged, the second a read that
            // found nothing; both end at the listed clip.
            return preview(logged("whole clip", [&store, &clip] { return store.whole(clip); })
                               .value_or(std::nullopt)
                               .value_or(clip),
                           parent);
        },
    };
    adapter->m_controller = std::make_unique<QuickPanelController>(std::move(services));
    return adapter;
}

QuickPanelAdapter::~QuickPanelAdapter() = default;

void QuickPanelAdapter::install()
{
    m_controller->install();
}

bool QuickPanelAdapter::setHotKey(const HotKeyCombo &combo)
{
    if (!m_controller->setHotKey(combo))
        return false;
    // Watchers run only once the controller has accepted and stored the combo; a refused combo
    // leaves them untold.
    hotKeyChanged();
    return true;
}

void QuickPanelAdapter::show(const QString &query)
{
    m_controller->show(query);
}

void QuickPanelAdapter::showCopied(const QString &text)
{
    m_controller->showCopied(text);
}

void QuickPanelAdapter::selfTestEscape(LogLine log, std::function<void()> done)
{
    m_controller->selfTestEscape(std::move(log), std::move(done));
}

void QuickPanelAdapter::whenShown(QObject *receiver, std::function<void()> action)
{
    // With the receiver as context object, Qt drops the connection when the receiver is destroyed.
    QObject::connect(m_controller.get(), &QuickPanelController::shown, receiver, std::move(action));
}

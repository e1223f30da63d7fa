/*
 * Builds the settings tabs from the shared shell context and wraps them as window makers, one for
 * the whole settings window and one for a single tab shown alone. Each tab function builds its
 * view with the services it needs; helper objects that must live as long as the view are made
 * first and then parented to it, or deleted when it is destroyed. The window maker gives each
 * registered tab a lambda that calls that tab's maker with the context. The lone-tab maker sets
 * the body font and attaches a height keeper that refits the tab on every layout request.
 */
#include "ui/shell/SettingsScreens.h"

#include "base/Clock.h"
#include "library/LibraryModel.h"
#include "platform/DesktopEntries.h"
#include "platform/X11Connection.h"
#include "platform/X11PasteKeyboard.h"
#include "platform/X11RunningApplications.h"
#include "platform/XdgLoginItem.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/kit/Theme.h"
#include "ui/onboarding/SignInForm.h"
#include "ui/settings/AccountView.h"
#include "ui/settings/ExcludedAppsView.h"
#include "ui/settings/FileApplicationChooser.h"
#include "ui/settings/FileSaveDialog.h"
#include "ui/settings/GeneralSettingsView.h"
#include "ui/settings/LibrarySettingsView.h"
#include "ui/settings/PermissionsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/shell/QuickPanelHost.h"
#include "ui/shell/ScreenSources.h"
#include "ui/shell/ShellContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcessEnvironment>

using namespace Qt::StringLiterals;

namespace {

// Keeps a tab shown alone as tall as its form asks at the window's width, as the window keeps
// its tabs, also when what the form shows changes after it was made.
class LoneTabHeight final : public QObject
{
public:
    // Parented to the tab, so the keeper is deleted with it and needs no other owner.
    explicit LoneTabHeight(QWidget *tab)
        : QObject(tab)
        , m_tab(tab)
    {
        // The width is fixed first because fit() measures the height at the tab's current width.
        m_tab->setFixedWidth(SettingsWindow::fixedWidth);
        fit();
        m_tab->installEventFilter(this);
    }

protected:
    // A LayoutRequest reaches the tab when what its layout holds changes, so the height is
    // refitted then; the base call returns false, so the event still reaches the tab.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_tab && event->type() == QEvent::LayoutRequest)
            fit();
        return QObject::eventFilter(watched, event);
    }

private:
    void fit() { m_tab->setFixedHeight(SettingsWindow::tabHeight(m_tab, m_tab->width())); }

    QWidget *m_tab;
};

// No windows to list off X11.
class NoRunningApplications final : public RunningApplications
{
public:
    QList<AppWindow> windows() const override { return {}; }
};

// The running applications and the installed ones, kept for as long as the tab.
class PrivacyDesktop : public QObject
{
public:
    explicit PrivacyDesktop(QObject *parent)
        : QObject(parent)
    {
        // With an X11 connection the windows are listed for this process's id; without one an
        // empty list stands in. Either way running is never null after construction.
        if (const std::optional<X11Connection> x11 = X11Connection::ofApplication())
            running =
                std::make_unique<X11RunningApplications>(*x11, QCoreApplication::applicationPid());
        else
            running = std::make_unique<NoRunningApplications>();
    }

    std::unique_ptr<RunningApplications> running;
};

// False off X11; otherwise whether the paste keyboard reports itself trusted. It is passed as a
// function, so the answer is worked out at each call rather than once.
bool canTypeForTheUser()
{
    const std::optional<X11Connection> x11 = X11Connection::ofApplication();
    return x11 && X11PasteKeyboard(*x11).isTrusted();
}

} // namespace

namespace SettingsScreens {

QWidget *general(ShellContext &context)
{
    return new GeneralSettingsView(GeneralSettingsView::Services{
        .capture = context.capture,
        .settings = context.settings,
        .loginItem = std::make_unique<XdgLoginItem>(
            XdgLoginItem::forThisUser(QProcessEnvironment::systemEnvironment())),
        .registerHotKey =
            [&context](const HotKeyCombo &combo) {
                // False until the quick panel exists; the context is captured by reference because
                // it outlives every screen.
                return context.quickPanel && context.quickPanel->setHotKey(combo);
            },
        .keys = KeyPressReader::ofApplication(),
        .trusted = canTypeForTheUser,
        .clock = context.kit.clock,
        .checkForUpdates = context.checkForUpdates,
    });
}

QWidget *account(ShellContext &context)
{
    // Each call of the callback builds a new sign-in form from freshly gathered parts.
    return new AccountView(context.syncState, context.model.serverOperations(), [&context] {
        return new SignInForm(signInParts(context), signInEnvironment(context));
    });
}

QWidget *library(ShellContext &context)
{
    // The view takes the dialog by reference, so the dialog is made first and only then given the
    // tab as its parent widget.
    auto *dialog = new FileSaveDialog;
    auto *tab = new LibrarySettingsView(context.model, *dialog, context.kit.clock);
    dialog->setParentWidget(tab);
    // The dialog is not a child object of the tab, so it is deleted here when the tab is
    // destroyed.
    QObject::connect(tab, &QObject::destroyed, [dialog] { delete dialog; });
    return tab;
}

QWidget *privacy(ShellContext &context)
{
    const QStringList dirs =
        DesktopEntries::applicationDirs(QProcessEnvironment::systemEnvironment());
    // Made without a parent because the tab does not exist yet; the lookup keeps a reference to
    // its running list.
    auto *desktop = new PrivacyDesktop(nullptr);
    RunningApplications &running = *desktop->running;
    AppIconCache &icons = context.kit.images.appIcons();
    auto *tab = new ExcludedAppsView(ExcludedAppsView::Services{
        .capture = context.capture,
        .lookup =
            [dirs, &running] {
                // Every call rescans the desktop entries of the folders found when the tab was
                // made.
                return AppLookup(DesktopEntries::scan(dirs), running, u"quillmoor"_s);
            },
        .chooser = std::make_unique<FileApplicationChooser>(),
        .applicationDirs = dirs,
        .icon = [&icons](const QString &id) { return icons.icon(id); },
    });
    // Parenting to the tab keeps the running applications alive exactly as long as the lookup that
    // refers to them.
    desktop->setParent(tab);
    return tab;
}

QWidget *permissions(ShellContext &context)
{
    // Owns the notification reader until the tab takes it over.
    auto *owner = new QObject;
    // The owner is handed to the sources before the tab exists and is reparented right after, so
    // the tab deletes it.
    auto *tab = new PermissionsView(context.capture, permissionSources(context, owner));
    owner->setParent(tab);
    return tab;
}

// The registry is captured by reference and must outlive the maker. Each entry copies its tab's
// maker, so the list is read when the window is made, not when this is called.
ShellRegistry::WindowMaker window(const ShellRegistry &registry, int tab)
{
    return [&registry, tab](ShellContext &context) -> QWidget * {
        QList<SettingsWindow::Tab> tabs;
        for (const ShellRegistry::SettingsTab &each : registry.settingsTabs())
            tabs.append(
                {each.title, each.symbol, [&context, make = each.make] { return make(context); }});
        auto *settings = new SettingsWindow(std::move(tabs));
        settings->choose(tab);
        return settings;
    };
}

ShellRegistry::WindowMaker tabAlone(const ShellRegistry &registry, int tab)
{
    return [&registry, tab](ShellContext &context) -> QWidget * {
        // The index must be within the registered tabs; QList::at does not check it in release
        // builds.
        QWidget *view = registry.settingsTabs().at(tab).make(context);
        // Its stock fields and buttons take the interface's face, as in the window.
        view->setFont(Theme::font(Theme::TextStyle::Body));
        // The keeper parents itself to the view, so it needs no delete here.
        new LoneTabHeight(view);
        return view;
    };
}

} // namespace SettingsScreens

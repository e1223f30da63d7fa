/*
 * Registers every screen the shell can open: the reader, the quick panel host, the named windows,
 * the settings tabs and the gallery entries. Each is a maker that builds its widget from the
 * ShellContext. The makers gather each screen's environment from the context's model, settings,
 * kit and opener. Helper objects such as revealers and the notification owner are created before
 * the window and parented to it once it exists.
 */
#include "api/ClientEnvironment.h"
#include "base/Clock.h"
#include "capture/CaptureController.h"
#include "library/LibraryModel.h"
#include "library/ServerAddress.h"
#include "platform/DesktopFileRevealer.h"
#include "present/PanelWords.h"
#include "ui/clipkit/KitContext.h"
#include "ui/clipkit/KitImages.h"
#include "ui/inspector/InspectorFactories.h"
#include "ui/kit/HUDLabel.h"
#include "ui/kit/ThemeAppearance.h"
#include "ui/librarywindow/LibraryWindow.h"
#include "ui/onboarding/OnboardingView.h"
#include "ui/reader/ReaderWindow.h"
#include "ui/shell/QuickPanelAdapter.h"
#include "ui/shell/ScreenSources.h"
#include "ui/shell/SettingsScreens.h"
#include "ui/shell/ShellContext.h"
#include "ui/shell/ShellRegistry.h"
#include "ui/skills/SkillImportSheet.h"
#include "ui/skills/SkillSheetMakers.h"
#include "ui/skills/SkillsWindow.h"
#include "ui/skills/model/SkillImporter.h"

#include <QHBoxLayout>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// The environment holds pointers into the context's opener and remote pictures, so the context
// must outlive the reader.
QWidget *makeReader(ShellContext &context, const Clip &clip)
{
    ReaderEnvironment environment;
    environment.apiBase = ServerAddress::configured();
    environment.client = ClientEnvironment::forThisUser();
    environment.opener = &context.opener;
    environment.pictures = &context.kit.images.remote();
    LibraryModel &model = context.model;
    environment.details = InspectorFactories::readerDetails(context.kit, model.store(),
                                                            model.edits(), model.filingRules());
    return new ReaderWindow(model.store(), model.edits(), clip, std::move(environment));
}

QWidget *makeWelcome(ShellContext &context)
{
    // Owns the notification reader until the window takes it over.
    auto *owner = new QObject;
    ThemeAppearance &appearance = context.appearance;
    auto *window = new OnboardingView(WelcomeEnvironment{
        .lists = context.lists,
        .syncState = context.syncState,
        .images = context.model.images(),
        .capture = context.capture,
        .settings = context.settings,
        .kit = context.kit,
        .permissions = permissionSources(context, owner),
        .signIn = signInEnvironment(context),
        .signInParts = signInParts(context),
        .clipboard = context.clipboard,
        .showQuickPanel =
            [&context] {
                // With no quick panel host, as off X11, the action does nothing.
                if (context.quickPanel)
                    context.quickPanel->show(QString());
            },
        .openLibrary = [&context] { context.openWindow(QStringLiteral("library")); },
        .motion = [&appearance] { return !appearance.reduceMotion(); },
    });
    // From here the window owns owner and, through it, the notifications object.
    owner->setParent(window);
    if (context.quickPanel) {
        // Both hooks end when the window is destroyed. Without a panel host, the window never
        // hears of showings or hot-key changes.
        context.quickPanel->whenShown(window, [window] { window->quickPanelShown(); });
        context.quickPanel->whenHotKeyChanged(window, [window] { window->hotKeyChanged(); });
    }
    return window;
}

// The skills window, the import sheet and the library's import offer each get these parts from the
// same context.
SkillParts skillParts(ShellContext &context)
{
    return {.store = context.model.store(),
            .clock = context.model.clock(),
            .lists = context.lists,
            .installs = context.installs,
            .sync = context.model.sync()};
}

QWidget *makeSkills(ShellContext &context)
{
    QSettings &settings = context.settings;
    // Parented to the window only after the window exists; the environment lambda keeps a raw
    // pointer to it, valid while the window lives.
    auto *revealer = new DesktopFileRevealer(context.opener);
    auto *window = new SkillsWindow(
        skillParts(context),
        [&settings, revealer] { return SkillEnvironment::standard(settings, *revealer); },
        {settings, context.opener, SystemClock::shared()});
    revealer->setParent(window);
    return window;
}

QWidget *skillsGallery(ShellContext &context)
{
    QWidget *window = makeSkills(context);
    // The gallery shows the window at no less than its initial size.
    window->setMinimumSize(SkillsWindow::initialSize);
    return window;
}

QWidget *skillImportGallery(ShellContext &context)
{
    return new SkillImportSheet(SkillImporter::pending(context.model.store()), skillParts(context),
                                context.settings);
}

// The copied notice in both its wordings.
QWidget *copiedGallery(ShellContext &)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    // Its natural size: a window is wider than two notices.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new HUDLabel(HUDLabel::Style::Solid, PanelWords::copied()));
    layout->addWidget(new HUDLabel(HUDLabel::Style::Solid, PanelWords::copiedPressPaste()));
    return row;
}

QWidget *makeLibrary(ShellContext &context)
{
    auto *revealer = new DesktopFileRevealer(context.opener);
    LibraryModel &model = context.model;
    std::function<void(const SkillRepoRef &)> install;
    // Without sync, onInstallSkill stays an empty function.
    if (model.sync())
        install = [&model](const SkillRepoRef &repo) { model.setInstallTarget(repo); };
    LibraryView::Services services{
        .model = model,
        .parts = LibraryParts::of(model),
        .settings = context.settings,
        .kit = context.kit,
        .clipboard = *context.clipboard,
        .opener = context.opener,
        .revealer = *revealer,
        .clock = SystemClock::shared(),
        .onActivate = [&capture =
                           context.capture](const Clip &clip) { return capture.paste(clip); },
        .onInstallSkill = std::move(install),
        .openReader = context.openReader,
    };
    QSettings &settings = context.settings;
    LibraryWindow::SkillSheets sheets{
        .importOffer = SkillSheetMakers::importOffer(skillParts(context), settings),
        .installSheet = SkillSheetMakers::installSheet(
            [&settings, revealer] { return SkillEnvironment::standard(settings, *revealer); }),
    };
    auto *window = new LibraryWindow(std::move(services), std::move(sheets));
    // As in the skills window, the install sheet maker keeps a raw pointer to the revealer, which
    // the window now owns.
    revealer->setParent(window);
    return window;
}

} // namespace

// One line per screen that plugs into the shell. The gallery is pictured in the order it is
// added here.
void registerScreens(ShellRegistry &registry)
{
    // The makers are passed here, not called; each runs when the shell asks for its screen.
    registry.setReader(makeReader);
    // This maker gives null off X11, and the welcome maker then skips the panel hooks.
    registry.setQuickPanel(QuickPanelAdapter::make);
    registry.setWindow(QStringLiteral("welcome"), makeWelcome);
    registry.setWindow(QStringLiteral("skills"), makeSkills);
    registry.setWindow(QStringLiteral("library"), makeLibrary);
    registry.addSettingsTab({QObject::tr("General"), u"gearshape"_s, SettingsScreens::general});
    registry.addSettingsTab(
        {QObject::tr("Account"), u"person.crop.circle"_s, SettingsScreens::account});
    registry.addSettingsTab({QObject::tr("Library"), u"tray.full"_s, SettingsScreens::library});
    registry.addSettingsTab({QObject::tr("Privacy"), u"hand.raised"_s, SettingsScreens::privacy});
    registry.addSettingsTab(
        {QObject::tr("Permissions"), u"checkmark.shield"_s, SettingsScreens::permissions});
    // Added after the five tabs. Each tabAlone index below matches the position of the tab it
    // names (0 General, 1 Account, 2 Library), so keep them in step if the tabs are reordered.
    registry.setWindow(u"settings"_s, SettingsScreens::window(registry));
    registry.addGalleryEntry(u"account"_s, SettingsScreens::tabAlone(registry, 1));
    registry.addGalleryEntry(u"library-settings"_s, SettingsScreens::tabAlone(registry, 2));
    registry.addGalleryEntry(u"general-settings"_s, SettingsScreens::tabAlone(registry, 0));
    registry.addGalleryEntry(QStringLiteral("copied-hud"), copiedGallery);
    registry.addGalleryEntry(QStringLiteral("inspector-digest"), [](ShellContext &context) {
        return InspectorFactories::digestSample(context.kit);
    });
    registry.addGalleryEntry(QStringLiteral("skills-manager"), skillsGallery);
    registry.addGalleryEntry(QStringLiteral("skill-import"), skillImportGallery);
    // Reuses the welcome maker, so the gallery copy gets the same quick panel hooks when a host
    // exists.
    registry.addGalleryEntry(QStringLiteral("onboarding"), makeWelcome);
}

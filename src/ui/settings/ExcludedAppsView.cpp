/*
 * Lists the applications in CaptureController's exclusions and edits them through it. add and
 * remove copy the current set, change the copy and write it back with setExclusions; the rows are
 * rebuilt by refresh when capture emits exclusionsChanged. The Add App button opens a menu filled
 * anew from a fresh AppLookup each time: suggested password managers, open applications, then a
 * chooser whose picked desktop file becomes an app. Icons come from the icon service or fall back
 * to a drawn symbol. refresh also follows appearance changes, so the symbols take the current ink.
 */
#include "ui/settings/ExcludedAppsView.h"

#include "capture/CaptureController.h"
#include "platform/ApplicationChooser.h"
#include "ui/kit/AppearanceHook.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

ExcludedAppsView::ExcludedAppsView(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_section(new SettingsSection(tr("Ignore copies from these apps")))
    , m_add(new QToolButton)
    , m_menu(new QMenu(this))
{
    m_section->setFooter(
        tr("While one of these apps is in front, Quillmoor doesn't read what you copy, so "
           "nothing from it is kept, not even on this Mac. Passwords that password managers "
           "mark as hidden are already kept out of your library."));
    m_add->setText(tr("Add App"));
    m_add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // InstantPopup opens the menu on any press of the button, with no separate default action.
    m_add->setPopupMode(QToolButton::InstantPopup);
    m_add->setMenu(m_menu);
    // The menu is filled at aboutToShow, so its lists match the apps and exclusions of that
    // moment.
    connect(m_menu, &QMenu::aboutToShow, this, &ExcludedAppsView::fillMenu);
    connect(&m_services.capture, &CaptureController::exclusionsChanged, this,
            &ExcludedAppsView::refresh);

    auto *form = new SettingsForm(this);
    form->addSection(m_section);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    // The rows carry symbols drawn in the appearance's ink.
    AppearanceHook::follow(this, [this] { refresh(); });
}

ExcludedAppsView::~ExcludedAppsView() = default;

QIcon ExcludedAppsView::iconOf(const QString &id, int size) const
{
    // When there is no icon function, or it returns none, the generic symbol is drawn at the
    // requested size and the screen's scale.
    if (m_services.icon) {
        if (const std::optional<QIcon> icon = m_services.icon(id))
            return *icon;
    }
    return QIcon(Symbols::pixmap(QStringLiteral("app"), size, Theme::ink2.resolve(this),
                                 devicePixelRatioF()));
}

void ExcludedAppsView::refresh()
{
    m_section->clearRows();
    const QList<ExcludedApp> &apps = m_services.capture.exclusions().apps();
    // With no apps, one sentence stands in for the list; the add row still follows it.
    if (apps.isEmpty()) {
        auto *none = new TintedLabel(tr("No apps are ignored. Everything you copy is kept."),
                                     Theme::font(Theme::TextStyle::Body), Theme::secondary);
        none->setWordWrap(true);
        m_section->addRow(none);
    }
    for (const ExcludedApp &app : apps)
        m_section->addRow(row(app));
    auto *addRow = new QWidget;
    auto *addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    // The plus is drawn again on every refresh, so it takes the current ink.
    m_add->setIcon(QIcon(Symbols::pixmap(QStringLiteral("plus"), 14, Theme::ink2.resolve(this),
                                         devicePixelRatioF())));
    // The same button is taken out of its former row and put into the new one, rather than made
    // again.
    m_add->setParent(nullptr);
    addLayout->addWidget(m_add);
    addLayout->addStretch(1);
    m_section->addRow(addRow);
}

QWidget *ExcludedAppsView::row(const ExcludedApp &app)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new QLabel;
    // The icon is asked for at 24 and drawn at 24 by 24.
    icon->setPixmap(iconOf(app.bundleID, 24).pixmap(24, 24));
    layout->addWidget(icon);
    auto *names = new QVBoxLayout;
    names->setSpacing(1);
    names->addWidget(
        new TintedLabel(app.name, Theme::font(Theme::TextStyle::Body), Theme::primary));
    names->addWidget(
        new TintedLabel(app.bundleID, Theme::font(Theme::TextStyle::Caption), Theme::secondary));
    layout->addLayout(names, 1);
    auto *remove = new QToolButton;
    remove->setAutoRaise(true);
    remove->setIcon(QIcon(Symbols::pixmap(QStringLiteral("minus.circle.fill"), 16,
                                          Theme::secondary.resolve(this), devicePixelRatioF())));
    remove->setAccessibleName(tr("Stop ignoring %1").arg(app.name));
    remove->setToolTip(plainToolTip(remove->accessibleName()));
    // The id is copied so the button's lambda holds its own string rather than a reference into
    // the list being shown.
    const QString id = app.bundleID;
    // this-> names the method, because the local button is also called remove.
    connect(remove, &QToolButton::clicked, this, [this, id] { this->remove(id); });
    layout->addWidget(remove);
    return row;
}

void ExcludedAppsView::fillMenu()
{
    // Clearing first removes the actions of an earlier opening, together with their connections.
    m_menu->clear();
    const AppLookup lookup = m_services.lookup();
    const ExcludedApps &current = m_services.capture.exclusions();
    const auto section = [this](const QString &title, const QList<ExcludedApp> &apps) {
        // An empty group adds no heading at all.
        if (apps.isEmpty())
            return;
        m_menu->addSection(title);
        for (const ExcludedApp &app : apps) {
            // An ampersand in a name is a letter, not a mnemonic.
            QAction *item = m_menu->addAction(
                iconOf(app.bundleID, 16), QString(app.name).replace(u'&', QStringLiteral("&&")));
            // The app is captured by value, so the action keeps it after the loop variable is
            // gone.
            connect(item, &QAction::triggered, this, [this, app] { add(app); });
        }
    };
    // Both lists are built with the current exclusions passed in.
    section(tr("Password managers on this Mac"), lookup.installedSuggestions(current));
    section(tr("Open apps"), lookup.runningApps(current));
    m_menu->addSeparator();
    QAction *choose = m_menu->addAction(tr("Choose from Applications…"));
    connect(choose, &QAction::triggered, this, [this] {
        m_services.chooser->choose([this](const QString &desktopFile) {
            // A desktop file that fromDesktopFile cannot turn into an app adds nothing.
            if (const auto app =
                    AppLookup::fromDesktopFile(desktopFile, m_services.applicationDirs))
                add(*app);
        });
    });
}

void ExcludedAppsView::add(const ExcludedApp &app)
{
    // The set is copied, changed and written back whole, so setExclusions is the only change made
    // to capture.
    ExcludedApps apps = m_services.capture.exclusions();
    apps.add(app);
    m_services.capture.setExclusions(apps);
}

void ExcludedAppsView::remove(const QString &bundleID)
{
    ExcludedApps apps = m_services.capture.exclusions();
    apps.remove(bundleID);
    m_services.capture.setExclusions(apps);
}

#include "moc_ExcludedAppsView.cpp"

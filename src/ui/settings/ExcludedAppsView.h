#pragma once

#include "clips/ExcludedApp.h"
#include "ui/settings/model/AppLookup.h"

#include <QWidget>

#include <functional>
#include <memory>

class ApplicationChooser;
class CaptureController;
class QMenu;
class QToolButton;
class SettingsSection;

// The Privacy tab: the applications whose copies are never read, and the "Add App" menu of
// password managers, open applications and a chooser of installed ones.
class ExcludedAppsView : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        CaptureController &capture;
        // Made afresh each time the menu opens.
        std::function<AppLookup()> lookup;
        std::unique_ptr<ApplicationChooser> chooser;
        QStringList applicationDirs;
        // The application's icon, or none for the generic one.
        std::function<std::optional<QIcon>(const QString &id)> icon;
    };

    explicit ExcludedAppsView(Services services, QWidget *parent = nullptr);
    ~ExcludedAppsView() override;

    SettingsSection *section() const { return m_section; }
    QToolButton *addButton() const { return m_add; }
    // The menu's entries as they are now; built each time it opens.
    QMenu *menu() const { return m_menu; }
    void fillMenu();

    void add(const ExcludedApp &app);
    void remove(const QString &bundleID);

private:
    void refresh();
    QWidget *row(const ExcludedApp &app);
    QIcon iconOf(const QString &id, int size) const;

    Services m_services;
    SettingsSection *m_section;
    QToolButton *m_add;
    QMenu *m_menu;
};

#pragma once

#include <QWidget>

#include <functional>

class Clock;
class ExportSection;
class LibraryModel;
class QPushButton;
class SaveDialog;
class SettingsSection;
class SiteRulesSection;

// The Library tab: the filing rules while there is an account, the export, and erasing
// the history on this computer.
class LibrarySettingsView : public QWidget
{
    Q_OBJECT

public:
    LibrarySettingsView(LibraryModel &model, SaveDialog &saveDialog, Clock &clock,
                        QWidget *parent = nullptr);

    SiteRulesSection *rules() const { return m_rules; }
    ExportSection &exports() const { return *m_export; }
    SettingsSection *eraseSection() const { return m_erase; }
    QPushButton *eraseButton() const { return m_eraseButton; }

    // Asks before erasing; true when the user confirmed. Replaced by tests.
    std::function<bool(QWidget *parent, bool syncs)> confirm;
    static bool askToErase(QWidget *parent, bool syncs);

private:
    void follow();

    LibraryModel &m_model;
    SiteRulesSection *m_rules;
    ExportSection *m_export;
    SettingsSection *m_erase;
    QPushButton *m_eraseButton;
};

#pragma once

#include "ui/settings/SettingsSection.h"

class FilingRules;

// "Your filing rules": the sites the server files into a shelf, each removable at once.
// The list is loaded again each time the section comes on screen.
class SiteRulesSection : public SettingsSection
{
    Q_OBJECT

public:
    explicit SiteRulesSection(FilingRules &rules, QWidget *parent = nullptr);

    // The display name of the shelf a rule files into; an unknown value as it is.
    static QString shelfOf(const QString &collection);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    FilingRules &m_rules;
};

/*
 * Lists the filing rules of a FilingRules model as rows showing the site, the shelf name and a
 * remove button. Every siteRulesChanged signal clears and rebuilds all rows, so no row outlives
 * the list it came from. An empty list shows a single placeholder row, and each showing of the
 * section asks the model to load again.
 */
#include "ui/settings/SiteRulesSection.h"

#include "clips/ClipEnums.h"
#include "library/FilingRules.h"
#include "present/Vocabulary.h"
#include "ui/kit/PlainToolTip.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"

#include <QHBoxLayout>
#include <QToolButton>

SiteRulesSection::SiteRulesSection(FilingRules &rules, QWidget *parent)
    : SettingsSection(tr("Your filing rules"), parent)
    , m_rules(rules)
{
    setFooter(tr("Move two clips from the same site to the same shelf and new ones from that "
                 "site go there too."));
    connect(&m_rules, &FilingRules::siteRulesChanged, this, &SiteRulesSection::refresh);
    refresh();
}

QString SiteRulesSection::shelfOf(const QString &collection)
{
    const std::optional<Collection> shelf = fromRawText<Collection>(collection);
    // A value that is not a known collection is shown exactly as it came.
    return shelf ? shelfName(*shelf) : collection;
}

void SiteRulesSection::refresh()
{
    // Rows are rebuilt from scratch, never patched.
    clearRows();
    if (m_rules.siteRules().isEmpty()) {
        addRow(
            new TintedLabel(tr("None yet"), Theme::font(Theme::TextStyle::Body), Theme::secondary));
        return;
    }
    for (const SiteRule &rule : m_rules.siteRules()) {
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(8);
        layout->addWidget(
            new TintedLabel(rule.site, Theme::font(Theme::TextStyle::Body), Theme::primary), 1);
        layout->addWidget(new TintedLabel(shelfOf(rule.collection),
                                          Theme::font(Theme::TextStyle::Body), Theme::secondary));
        auto *remove = new QToolButton;
        remove->setAutoRaise(true);
        remove->setIcon(
            QIcon(Symbols::pixmap(QStringLiteral("minus.circle.fill"), 16,
                                  Theme::Platform::red.resolve(this), devicePixelRatioF())));
        remove->setAccessibleName(tr("Remove the rule for %1").arg(rule.site));
        // The tooltip reuses the accessible name, for example "Remove the rule for example.com".
        remove->setToolTip(plainToolTip(remove->accessibleName()));
        // The rule is captured by value, so the click still names its own rule after the list has
        // changed.
        connect(remove, &QToolButton::clicked, this, [this, rule] { m_rules.deleteRule(rule); });
        layout->addWidget(remove);
        addRow(row);
    }
}

void SiteRulesSection::showEvent(QShowEvent *event)
{
    SettingsSection::showEvent(event);
    // Runs on every show, not only the first.
    m_rules.load();
}

#include "moc_SiteRulesSection.cpp"

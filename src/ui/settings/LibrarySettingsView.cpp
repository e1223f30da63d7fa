/*
 * Lays out the Library tab: the filing-rules section, the export section and an erase section with
 * one button tinted with Theme::due. Erasing asks first through the replaceable confirm function
 * and erases only on true. follow() keeps the rules' visibility and the erase footer in step with
 * the signed-in account.
 */
#include "ui/settings/LibrarySettingsView.h"

#include "library/FilingRules.h"
#include "library/LibraryModel.h"
#include "library/SyncState.h"
#include "ui/kit/AppearanceHook.h"
#include "ui/kit/Confirmation.h"
#include "ui/kit/Theme.h"
#include "ui/settings/ExportSection.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSection.h"
#include "ui/settings/SiteRulesSection.h"
#include "ui/settings/model/AccountDeletion.h"
#include "ui/settings/model/SettingsWords.h"

#include <QPushButton>
#include <QVBoxLayout>

LibrarySettingsView::LibrarySettingsView(LibraryModel &model, SaveDialog &saveDialog, Clock &clock,
                                         QWidget *parent)
    : QWidget(parent)
    , confirm(&LibrarySettingsView::askToErase)
    , m_model(model)
    , m_rules(new SiteRulesSection(model.filingRules()))
    , m_export(new ExportSection(model.store(), saveDialog, clock, this))
    , m_erase(new SettingsSection)
    , m_eraseButton(new QPushButton(SettingsWords::eraseButton()))
{
    // The palette is rebuilt from Theme::due each time the hook runs, so the button text takes the
    // colour for the current appearance.
    AppearanceHook::follow(m_eraseButton, [button = m_eraseButton] {
        QPalette due = button->palette();
        due.setColor(QPalette::ButtonText, Theme::due.resolve(button));
        button->setPalette(due);
    });
    m_erase->addLeadingRow(m_eraseButton);
    connect(m_eraseButton, &QPushButton::clicked, this, [this] {
        // The question differs when the account syncs; a false answer leaves the history
        // untouched.
        if (confirm(this, AccountDeletion::signedIn(m_model.syncState().account())))
            m_model.eraseHistory();
    });

    auto *form = new SettingsForm(this);
    form->addSection(m_rules);
    form->addSection(m_export->section());
    form->addSection(m_erase);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    connect(&m_model.syncState(), &SyncState::accountChanged, this, &LibrarySettingsView::follow);
    // Called once here so the first state is right before any account change arrives.
    follow();
}

void LibrarySettingsView::follow()
{
    // An anonymous account has filing rules too; only the syncing texts need a sign-in.
    m_rules->setVisible(m_model.syncState().account().has_value());
    m_erase->setFooter(
        SettingsWords::eraseFooter(AccountDeletion::signedIn(m_model.syncState().account())));
}

bool LibrarySettingsView::askToErase(QWidget *parent, bool syncs)
{
    Confirmation box(SettingsWords::eraseTitle(), SettingsWords::eraseMessage(syncs),
                     tr("Erase All Clips"), parent);
    // exec blocks until the box closes; only a confirmed box makes this return true.
    box.exec();
    return box.confirmed();
}

#include "moc_LibrarySettingsView.cpp"

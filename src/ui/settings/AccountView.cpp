/*
 * Shows the account tab in one of three layouts chosen from SyncState: signed in, signed out with
 * a sign-in form, or keyring advice while the token cannot be read. rebuild runs at construction
 * and whenever the account or the sync error changes. showDeletion runs when the deletion or the
 * hold changes, and only updates the button, the error line and the note in place. Row pointers
 * are nulled together with the section's rows, so every use checks them first. Deleting asks
 * through confirm before AccountDeletion makes the server call.
 */
#include "ui/settings/AccountView.h"

#include "library/KeyringWords.h"
#include "library/ServerOperations.h"
#include "library/SyncState.h"
#include "ui/kit/AppearanceHook.h"
#include "ui/kit/Confirmation.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/settings/SettingsForm.h"
#include "ui/settings/SettingsSection.h"
#include "ui/settings/model/AccountDeletion.h"
#include "ui/settings/model/SettingsWords.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

AccountView::AccountView(SyncState &syncState, ServerOperations &server, SignInMaker signIn,
                         QWidget *parent)
    : QWidget(parent)
    , confirm(&AccountView::askToDelete)
    , m_syncState(syncState)
    , m_server(server)
    , m_makeSignIn(std::move(signIn))
    , m_deletion(new AccountDeletion([&server] { return server.deleteAccount(); }, this))
    , m_section(new SettingsSection)
{
    auto *form = new SettingsForm(this);
    form->addSection(m_section);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    // Account and sync-error changes can change the layout, so they rebuild. Deletion and hold
    // changes only touch the button, error and note, so they go straight to showDeletion.
    connect(&m_syncState, &SyncState::accountChanged, this, &AccountView::rebuild);
    connect(m_deletion, &AccountDeletion::changed, this, &AccountView::showDeletion);
    connect(&m_syncState, &SyncState::holdChanged, this, &AccountView::showDeletion);
    connect(&m_syncState, &SyncState::syncErrorChanged, this, &AccountView::rebuild);
    rebuild();
}

// The section is built anew only when the layout changes, so a sign-in form keeps what
// was typed while the account around it is refreshed.
void AccountView::rebuild()
{
    const Layout layout = layoutNow();
    // With an unchanged layout, signed-in and keyring rows are still made again so the address and
    // the advice follow the model. Signed-out rows are left alone and the method returns.
    if (m_built && layout == m_layout) {
        if (layout == Layout::SignedIn)
            signedInRows();
        if (layout == Layout::KeyringWaits)
            keyringRows();
        return;
    }
    // Without m_built, the first call would match the default SignedOut layout and build nothing.
    m_built = true;
    m_layout = layout;
    if (layout == Layout::SignedIn) {
        signedInRows();
        return;
    }
    if (layout == Layout::KeyringWaits) {
        keyringRows();
        return;
    }
    signedOutRows();
}

void AccountView::signedOutRows()
{
    clearRows();
    m_section->setHeader(tr("Sign in"));
    // Without a maker there is no form; the section keeps its header, its footer and any note.
    if (m_makeSignIn) {
        m_signIn = m_makeSignIn();
        m_section->addRow(m_signIn);
    }
    m_section->setFooter(tr("Sign in to see the same library on your Mac and iPhone. Everything "
                            "on this device comes with you."));
    // Adds the signed-out note when a failed deletion or the hold gives one.
    showDeletion();
}

// No account is known because the keyring keeps the token and cannot give it now: whoever
// is signed in stays so, and a sign-in form would fail for the same reason.
AccountView::Layout AccountView::layoutNow() const
{
    if (AccountDeletion::signedIn(m_syncState.account()))
        return Layout::SignedIn;
    // Keyring advice needs both no account at all and a pending keyring wait. Any other case
    // without a signed-in account, including an account AccountDeletion does not count as signed
    // in, falls to SignedOut.
    if (!m_syncState.account() && m_syncState.keyringWait() != KeyringWait::None)
        return Layout::KeyringWaits;
    return Layout::SignedOut;
}

void AccountView::clearRows()
{
    m_section->clearRows();
    // The widgets behind these pointers went with the section's rows, so the pointers are nulled
    // before anything reads them.
    m_signOut = m_delete = nullptr;
    m_error = m_note = m_keyringNote = nullptr;
    m_signIn = nullptr;
}

void AccountView::keyringRows()
{
    clearRows();
    m_section->setHeader(tr("Account"));
    m_keyringNote = new TintedLabel(KeyringWords::advice(m_syncState.keyringWait()),
                                    Theme::font(Theme::TextStyle::Callout), Theme::secondary);
    m_keyringNote->setWordWrap(true);
    m_section->addRow(m_keyringNote);
    m_section->setFooter(QString());
}

void AccountView::signedInRows()
{
    clearRows();
    m_section->setHeader(tr("Account"));
    // When there is no account or no email, the label stays empty.
    const std::optional<QString> email =
        m_syncState.account() ? m_syncState.account()->email : std::nullopt;
    auto *address = new TintedLabel(email.value_or(QString()), Theme::font(Theme::TextStyle::Body),
                                    Theme::secondary);
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_section->addLabelledRow(tr("Signed in as"), address);

    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_signOut = new QPushButton(tr("Sign Out"));
    connect(m_signOut, &QPushButton::clicked, this, [this] { m_server.signOut(); });
    m_delete = new QPushButton(tr("Delete Account…"));
    // The red is resolved again on each appearance change, so the button follows light and dark.
    AppearanceHook::follow(m_delete, [button = m_delete] {
        QPalette destructive = button->palette();
        destructive.setColor(QPalette::ButtonText, Theme::Platform::red.resolve(button));
        button->setPalette(destructive);
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // Going through the member lets a replaced confirm function decide without showing a
        // dialog.
        if (confirm(this))
            m_deletion->start();
    });
    row->addWidget(m_signOut);
    row->addStretch(1);
    row->addWidget(m_delete);
    m_section->addRow(buttons);

    m_error =
        new TintedLabel(QString(), Theme::font(Theme::TextStyle::Callout), Theme::Platform::red);
    m_error->setWordWrap(true);
    m_section->addRow(m_error);
    m_section->setFooter(tr("Deleting removes your account, every clip on our servers and the "
                            "library on this device."));
    showDeletion();
}

void AccountView::showDeletion()
{
    // A running deletion disables the button, so a second deletion cannot be started.
    if (m_delete)
        m_delete->setEnabled(!m_deletion->isBusy());
    if (m_error) {
        m_error->setText(m_deletion->error());
        m_error->setVisible(!m_deletion->error().isEmpty());
    }
    // A library left here by a deletion that failed after the account went, or by a session
    // the server ended, says why where the form is, however often the layout is made again
    // and after a restart.
    if (m_layout != Layout::SignedOut)
        return;
    const QString note = signedOutNote();
    // The note row is added once, at the first non-empty note, and then reused. A later empty note
    // only hides it.
    if (!m_note && !note.isEmpty()) {
        m_note = new TintedLabel(QString(), Theme::font(Theme::TextStyle::Callout),
                                 Theme::Platform::red);
        m_note->setWordWrap(true);
        m_section->addRow(m_note);
    }
    if (m_note) {
        m_note->setText(note);
        m_note->setVisible(!note.isEmpty());
    }
}

QString AccountView::signedOutNote() const
{
    // A deletion that removed the account and then failed reports its own error ahead of any hold.
    if (m_deletion->accountGone())
        return m_deletion->error();
    switch (m_syncState.hold()) {
    case SyncHold::AccountDeleted:
        return SettingsWords::libraryNotErased();
    case SyncHold::SessionEnded:
        return SettingsWords::sessionEnded();
    case SyncHold::None:
        break;
    }
    return {};
}

bool AccountView::askToDelete(QWidget *parent)
{
    Confirmation box(tr("Delete your Quillmoor account?"),
                     tr("This removes every clip from our servers and from this device. "
                        "It cannot be undone. Your other devices sign out."),
                     tr("Delete account and all clips"), parent);
    // exec runs a modal loop, so the answer is known when it returns.
    box.exec();
    return box.confirmed();
}

#include "moc_AccountView.cpp"

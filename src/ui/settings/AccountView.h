#pragma once

#include <QWidget>

#include <functional>

class AccountDeletion;
class TintedLabel;
class QPushButton;
class ServerOperations;
class SettingsSection;
class SyncState;

// The Account tab: who is signed in, with sign-out and account deletion, or the sign-in
// form while nobody is, or why nobody is known while the keyring cannot give the token. It
// follows the model's account and its keyring.
class AccountView : public QWidget
{
    Q_OBJECT

public:
    // Makes the sign-in form for the model; none leaves the section with its footer only.
    using SignInMaker = std::function<QWidget *()>;

    AccountView(SyncState &syncState, ServerOperations &server, SignInMaker signIn,
                QWidget *parent = nullptr);

    SettingsSection *section() const { return m_section; }
    AccountDeletion &deletion() const { return *m_deletion; }
    QPushButton *signOutButton() const { return m_signOut; }
    QPushButton *deleteButton() const { return m_delete; }
    TintedLabel *errorText() const { return m_error; }
    // Why the library stayed here, under the sign-in form.
    TintedLabel *signedOutText() const { return m_note; }
    // Why no account is shown while the keyring keeps the token and cannot give it.
    TintedLabel *keyringText() const { return m_keyringNote; }
    QWidget *signInForm() const { return m_signIn; }

    // Asks before deleting; true when the user confirmed. Replaced by tests.
    std::function<bool(QWidget *parent)> confirm;
    static bool askToDelete(QWidget *parent);

private:
    enum class Layout { SignedIn, SignedOut, KeyringWaits };

    void rebuild();
    Layout layoutNow() const;
    void clearRows();
    void signedInRows();
    void signedOutRows();
    void keyringRows();
    void showDeletion();
    QString signedOutNote() const;

    SyncState &m_syncState;
    ServerOperations &m_server;
    SignInMaker m_makeSignIn;
    AccountDeletion *m_deletion;
    SettingsSection *m_section;
    QPushButton *m_signOut = nullptr;
    QPushButton *m_delete = nullptr;
    TintedLabel *m_error = nullptr;
    TintedLabel *m_note = nullptr;
    TintedLabel *m_keyringNote = nullptr;
    QWidget *m_signIn = nullptr;
    Layout m_layout = Layout::SignedOut;
    bool m_built = false;
};

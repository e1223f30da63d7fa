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
// form while nobody is. It follows the model's account.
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
    QWidget *signInForm() const { return m_signIn; }

    // Asks before deleting; true when the user confirmed. Replaced by tests.
    std::function<bool(QWidget *parent)> confirm;
    static bool askToDelete(QWidget *parent);

private:
    void rebuild();
    void signedInRows();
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
    QWidget *m_signIn = nullptr;
    bool m_showsSignedIn = false;
    bool m_built = false;
};

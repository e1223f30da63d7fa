#pragma once

#include "api/BrowserSignIn.h"
#include "sync/Task.h"
#include "ui/onboarding/model/BrowserHandOff.h"
#include "ui/onboarding/model/SignInEnvironment.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// The sign-in form without widgets: an e-mail code in two steps (send the code, check it),
// the browser providers the server offers, and one message line that the browser hand-offs
// write to as well. Address and code are kept as typed; the address is sent without the
// spaces and tabs around it. Main thread only; changed() follows every change.
class SignInFormState : public QObject
{
    Q_OBJECT

public:
    enum class Step { Email, Code };

    static constexpr int codeLength = 6;

    SignInFormState(SignInParts parts, SignInEnvironment environment, QObject *parent = nullptr);

    // Called after a successful sign-in, by code or through the browser.
    void setOnSignedIn(std::function<void()> signedIn);

    const QString &email() const { return m_email; }
    void setEmail(const QString &email);
    const QString &code() const { return m_code; }
    void setCode(const QString &code);
    Step step() const { return m_step; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    void setError(const std::optional<QString> &error);
    SignInProviders providers() const { return m_providers; }

    // The address contains an at sign; the code has six characters as a reader counts them.
    bool canSend() const;
    bool canVerify() const;
    QString sendLabel() const;
    QString verifyLabel() const;
    // "We sent a 6-digit code to <the address as typed>."
    QString sentText() const;

    // Each does nothing while a send or check runs or while its button is disabled.
    void sendCode();
    void verify();
    // Back to the address, with the code cleared; the message stays.
    void useAnotherEmail();

    // Asks the server which browser providers it offers; none until it answers, and none
    // when it cannot be asked. A load still running when forgetProviders() comes is dropped.
    void loadProviders();
    void forgetProviders();

    BrowserHandOff &handOff(BrowserSignIn::Provider provider);

    // Spaces and tabs at both ends removed; line breaks stay.
    static QString trimmedAddress(const QString &email);

signals:
    void changed();

private:
    // Not members of the state: they go on when the form closes, each leaving its outcome
    // in the state only while it is there.
    static Task<void> send(QPointer<SignInFormState> state, SyncEngine *sync,
                           QPointer<ServerOperations> server, QString address);
    static Task<void> check(QPointer<SignInFormState> state, SyncEngine *sync,
                            QPointer<SyncState> syncState, QString address, QString code);
    void codeChecked();
    Task<void> askProviders(int generation);
    void setStep(Step step);
    void setBusy(bool busy);
    void setProviders(SignInProviders providers);

    SignInParts m_parts;
    SignInEnvironment m_environment;
    std::function<void()> m_onSignedIn;
    QString m_email;
    QString m_code;
    Step m_step = Step::Email;
    bool m_busy = false;
    std::optional<QString> m_error;
    SignInProviders m_providers;
    int m_providerGeneration = 0;
    BrowserHandOff *m_apple;
    BrowserHandOff *m_google;
};

/*
 * Holds the email sign-in form's fields, step, busy flag, error and offered providers, and emits
 * changed on each real change so the view reads them again. sendCode and verify are guarded by
 * canSend and canVerify, set busy, and start coroutines that hold only QPointers, so a form
 * destroyed mid-request is not updated. The two browser hand-offs share this form's error line and
 * onSignedIn callback. Provider lookups carry a generation, and only the latest one's answer is
 * applied.
 */
#include "ui/onboarding/model/SignInFormState.h"

#include "api/APIClient.h"
#include "api/SyncError.h"
#include "base/TextLength.h"
#include "library/ServerOperations.h"
#include "library/SyncState.h"
#include "sync/SyncEngine.h"
#include "ui/onboarding/model/KeyringAdvice.h"

SignInFormState::SignInFormState(SignInParts parts, SignInEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
    , m_environment(std::move(environment))
{
    // Both hand-offs write into this form's error, so one message line serves the email and
    // browser paths alike.
    const auto message = [this](const std::optional<QString> &text) { setError(text); };
    m_apple = new BrowserHandOff(BrowserSignIn::Provider::Apple, m_parts.sync, m_environment,
                                 message, this);
    m_google = new BrowserHandOff(BrowserSignIn::Provider::Google, m_parts.sync, m_environment,
                                  message, this);
    // A hand-off's busy change re-emits changed for the view.
    for (BrowserHandOff *handOff : {m_apple, m_google})
        connect(handOff, &BrowserHandOff::busyChanged, this, &SignInFormState::changed);
}

void SignInFormState::setOnSignedIn(std::function<void()> signedIn)
{
    // Kept for codeChecked and copied into both hand-offs, so every sign-in path ends in the same
    // callback.
    m_onSignedIn = signedIn;
    m_apple->onSignedIn = signedIn;
    m_google->onSignedIn = std::move(signedIn);
}

void SignInFormState::setEmail(const QString &email)
{
    if (m_email == email)
        return;
    m_email = email;
    emit changed();
}

void SignInFormState::setCode(const QString &code)
{
    if (m_code == code)
        return;
    m_code = code;
    emit changed();
}

void SignInFormState::setError(const std::optional<QString> &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit changed();
}

bool SignInFormState::canSend() const
{
    // Only an "@" is checked; e.g. "a@" passes, and the server judges the rest.
    return !m_busy && m_email.contains(u'@');
}

bool SignInFormState::canVerify() const
{
    // The code must have at least codeLength characters; a longer one is sent as typed.
    return !m_busy && characterCount(m_code) >= codeLength;
}

QString SignInFormState::sendLabel() const
{
    return m_busy ? tr("Sending…") : tr("Email me a code");
}

QString SignInFormState::verifyLabel() const
{
    return m_busy ? tr("Checking…") : tr("Sign in");
}

QString SignInFormState::sentText() const
{
    return tr("We sent a 6-digit code to %1.").arg(m_email);
}

QString SignInFormState::trimmedAddress(const QString &email)
{
    const auto horizontal = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = email.size();
    while (start < end && horizontal(email.at(start)))
        ++start;
    while (end > start && horizontal(email.at(end - 1)))
        --end;
    return email.mid(start, end - start);
}

void SignInFormState::sendCode()
{
    if (!canSend())
        return;
    setBusy(true);
    setError(std::nullopt);
    // The trimmed address is sent, but m_email keeps what was typed, and sentText shows that.
    send(this, m_parts.sync, &m_parts.server, trimmedAddress(m_email));
}

void SignInFormState::verify()
{
    if (!canVerify())
        return;
    setBusy(true);
    setError(std::nullopt);
    check(this, m_parts.sync, &m_parts.syncState, trimmedAddress(m_email), m_code);
}

void SignInFormState::useAnotherEmail()
{
    // Back to the email step with the code cleared; the address is kept for editing.
    setStep(Step::Email);
    setCode(QString());
}

Task<void> SignInFormState::send(QPointer<SignInFormState> state, SyncEngine *sync,
                                 QPointer<ServerOperations> server, QString address)
{
    try {
        // Without a server there is nobody to mail the code: saying it was sent would lie.
        if (!server || !sync)
            throw SyncError::noToken();
        co_await server->sendCode(address);
        // The step moves on only after a successful send; on failure the form stays on the email
        // step with an error.
        if (state)
            state->setStep(Step::Code);
    } catch (...) {
        if (state)
            state->setError(KeyringAdvice::forFailure(std::current_exception())
                                .value_or(tr("Could not send the code. Check the address and "
                                             "your connection.")));
    }
    // Busy clears on both paths once the request has ended.
    if (state)
        state->setBusy(false);
}

Task<void> SignInFormState::check(QPointer<SignInFormState> state, SyncEngine *sync,
                                  QPointer<SyncState> syncState, QString address, QString code)
{
    try {
        if (!syncState || !sync)
            throw SyncError::noToken();
        co_await sync->signIn(address, code);
        // The engine has dropped the old account and read the new one, unless the server
        // did not say yet; a pass still running must not hide it until it ends.
        if (syncState)
            syncState->setAccount(sync->account());
    } catch (...) {
        // On failure busy clears here and the coroutine returns, so codeChecked runs only after a
        // successful sign-in.
        if (state) {
            state->setError(KeyringAdvice::forFailure(std::current_exception())
                                .value_or(tr("That code did not work. Try again or request a "
                                             "new one.")));
            state->setBusy(false);
        }
        co_return;
    }
    if (state)
        state->codeChecked();
}

void SignInFormState::codeChecked()
{
    // The form resets to the email step before the host hears, so a form kept open starts fresh.
    setStep(Step::Email);
    setCode(QString());
    const QPointer<SignInFormState> self(this);
    if (m_onSignedIn)
        m_onSignedIn();
    // The host may have closed the form on signing in.
    if (self)
        setBusy(false);
}

void SignInFormState::loadProviders()
{
    // Each load bumps the generation; e.g. loads 1 then 2: if load 1 answers last, its number is
    // stale and its answer is dropped.
    askProviders(++m_providerGeneration);
}

void SignInFormState::forgetProviders()
{
    // Bumping without asking drops any pending answer and leaves the current providers unchanged.
    ++m_providerGeneration;
}

Task<void> SignInFormState::askProviders(int generation)
{
    SignInProviders offered = SignInProviders::none();
    // With no server configured, no request is made and the providers stay none.
    if (m_environment.apiBase) {
        const APIClient client(*m_environment.apiBase, m_environment.client);
        try {
            offered = co_await client.signInProviders();
        } catch (...) {
            // Without an answer the form simply offers no browser buttons.
            offered = SignInProviders::none();
        }
    }
    if (generation == m_providerGeneration)
        setProviders(offered);
}

BrowserHandOff &SignInFormState::handOff(BrowserSignIn::Provider provider)
{
    // Any provider other than Apple maps to the Google hand-off.
    return provider == BrowserSignIn::Provider::Apple ? *m_apple : *m_google;
}

void SignInFormState::setStep(Step step)
{
    if (m_step == step)
        return;
    m_step = step;
    emit changed();
}

void SignInFormState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit changed();
}

void SignInFormState::setProviders(SignInProviders providers)
{
    if (m_providers == providers)
        return;
    m_providers = providers;
    emit changed();
}

#include "moc_SignInFormState.cpp"

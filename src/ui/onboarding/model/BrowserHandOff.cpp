/*
 * Drives one provider's browser sign-in: press marks it busy, clears the message line and starts
 * run, a coroutine that asks the engine for the provider's page with a proof-key challenge, waits
 * for the browser's callback, and finishes sign-in with the verifier. run holds only a QPointer to
 * this object, so if the object is destroyed the coroutine continues and skips the updates.
 * Refusals and failures become message text through ended and failed; finish shows it, calls
 * onSignedIn on success, and clears busy.
 */
#include "ui/onboarding/model/BrowserHandOff.h"

#include "api/SyncError.h"
#include "base/Log.h"
#include "sync/SyncEngine.h"
#include "ui/onboarding/model/KeyringAdvice.h"

#include <QException>

using namespace Qt::StringLiterals;

BrowserHandOff::BrowserHandOff(BrowserSignIn::Provider provider, SyncEngine *sync,
                               const SignInEnvironment &environment, Message message,
                               QObject *parent)
    : QObject(parent)
    , m_provider(provider)
    , m_sync(sync)
    , m_environment(environment)
    , m_message(std::move(message))
{}

void BrowserHandOff::press()
{
    // Further presses are ignored until finish clears busy.
    if (m_busy)
        return;
    setBusy(true);
    m_message(std::nullopt);
    // this becomes a QPointer, so run can see whether this object still exists after each await.
    run(m_sync, this, m_provider, m_environment.openInBrowser);
}

void BrowserHandOff::cancel()
{
    // A cancellation that reaches failed as FutureCanceled leaves the message line empty.
    if (m_environment.cancelInBrowser)
        m_environment.cancelInBrowser();
}

QString BrowserHandOff::label() const
{
    return m_provider == BrowserSignIn::Provider::Google ? tr("Continue with Google")
                                                         : tr("Continue with Apple");
}

QString BrowserHandOff::name(BrowserSignIn::Provider provider)
{
    return provider == BrowserSignIn::Provider::Google ? u"Google"_s : u"Apple"_s;
}

QString BrowserHandOff::message(BrowserSignIn::Provider provider, const QString &reason)
{
    const QString name = BrowserHandOff::name(provider);
    // Reasons are compared as exact strings; anything not listed falls to the general line at the
    // end.
    if (reason == u"expired"_s)
        return tr("The sign-in took too long. Try again.");
    if (reason == u"unavailable"_s)
        return tr("%1 sign-in isn't available right now. Use an email code instead.").arg(name);
    if (reason == u"account_not_linked"_s || reason == u"unable_to_link_account"_s)
        return tr("That address already has a Quillmoor account that %1 hasn't confirmed. Sign "
                  "in with an email code instead.")
            .arg(name);
    if (reason == u"email_not_found"_s)
        return tr("%1 didn't share an email address, so there's no account to sign in to.")
            .arg(name);
    return tr("Could not sign in with %1. Try again.").arg(name);
}

Task<void> BrowserHandOff::run(SyncEngine *sync, QPointer<BrowserHandOff> self,
                               BrowserSignIn::Provider provider, OpenInBrowser openInBrowser)
{
    std::optional<QString> message;
    bool signedIn = false;
    try {
        // The verifier stays in this frame: only its challenge goes with the start request, and
        // the verifier itself goes with the finish.
        const QString verifier = BrowserSignIn::makeVerifier();
        // Without an engine the noToken error goes through failed like any other failure.
        if (!sync)
            throw SyncError::noToken();
        const QUrl page =
            co_await sync->startBrowserSignIn(provider, BrowserSignIn::challenge(verifier));
        if (!openInBrowser)
            throw std::runtime_error("no way to open the browser");
        const QString callback = co_await openInBrowser(page);
        // Emitted once the browser answers, refusal or not, before the outcome is handled.
        if (self)
            emit self->browserReturned();
        const BrowserSignIn::Outcome outcome = BrowserSignIn::outcome(callback);
        // A Failed outcome's text is the reason; otherwise the text is handed to
        // finishBrowserSignIn with the verifier.
        if (outcome.kind == BrowserSignIn::Outcome::Case::Failed) {
            message = ended(provider, outcome.text);
        } else {
            // The engine hands the model the new account as the answer arrives.
            co_await sync->finishBrowserSignIn(outcome.text, verifier);
            signedIn = true;
        }
    } catch (...) {
        // Every exception is classified here, so finish still runs while this object lives.
        message = failed(provider, std::current_exception());
    }
    if (self)
        self->finish(message, signedIn);
}

std::optional<QString> BrowserHandOff::ended(BrowserSignIn::Provider provider,
                                             const QString &reason)
{
    qCInfo(Log::ui, "browser sign-in (%s) ended: %s", qPrintable(BrowserSignIn::rawText(provider)),
           qPrintable(reason));
    // The user said no at the provider: nothing to tell them.
    if (reason == u"access_denied"_s)
        return std::nullopt;
    return message(provider, reason);
}

std::optional<QString> BrowserHandOff::failed(BrowserSignIn::Provider provider,
                                              const std::exception_ptr &error)
{
    QString description;
    try {
        // Rethrowing lets the handlers sort the failure by type; the specific handlers come before
        // std::exception and the catch-all.
        std::rethrow_exception(error);
    } catch (const FutureCanceled &) {
        return std::nullopt;
    } catch (const QUnhandledException &unhandled) {
        // A wrapped exception is classified again; e.g. a SyncError inside a QUnhandledException
        // still gets the 503 message.
        if (unhandled.exception())
            return failed(provider, unhandled.exception());
        description = u"unknown error"_s;
    } catch (const SyncError &syncError) {
        // An HTTP 503 gives the same text as the "unavailable" reason.
        if (syncError.kind() == SyncError::Case::Http && syncError.status() == 503)
            return tr("%1 sign-in isn't available right now. Use an email code instead.")
                .arg(name(provider));
        description = syncError.description();
    } catch (const std::exception &other) {
        description = QString::fromUtf8(other.what());
    } catch (...) {
        description = u"unknown error"_s;
    }
    qCCritical(Log::ui, "browser sign-in failed: %s", qPrintable(description));
    // Keyring advice comes before the connection message; cancellation and a 503 have already
    // returned.
    if (const std::optional<QString> advice = KeyringAdvice::forFailure(error))
        return advice;
    return tr("Could not sign in with %1. Check your connection and try again.")
        .arg(name(provider));
}

void BrowserHandOff::finish(const std::optional<QString> &message, bool signedIn)
{
    if (message)
        m_message(message);
    // The line is cleared before onSignedIn, so a form the host keeps open shows no stale error.
    if (signedIn) {
        m_message(std::nullopt);
        if (onSignedIn)
            onSignedIn();
    }
    // Busy clears last, after the host has reacted to the outcome.
    setBusy(false);
}

void BrowserHandOff::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

#include "moc_BrowserHandOff.cpp"

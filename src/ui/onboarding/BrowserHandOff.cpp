/*
 * Runs one browser sign-in as a coroutine. press marks the hand-off busy, clears the message line
 * and starts run. run makes a proof-key verifier, asks the sync engine for the provider's page,
 * opens it through the environment and waits for the callback text. A failed outcome maps its
 * reason to a message. A success finishes the sign-in with the same verifier and calls onSignedIn.
 * Exceptions go to failed, and busy clears only when run ends, so busyChanged brackets the whole
 * wait.
 */
#include "ui/onboarding/BrowserHandOff.h"

#include "api/SyncError.h"
#include "clips/Log.h"
#include "library/LibraryModel.h"
#include "sync/SyncEngine.h"

#include <QException>

using namespace Qt::StringLiterals;

BrowserHandOff::BrowserHandOff(BrowserSignIn::Provider provider, LibraryModel &model,
                               const SignInEnvironment &environment, Message message,
                               QObject *parent)
    : QObject(parent)
    , m_provider(provider)
    , m_model(model)
    , m_environment(environment)
    , m_message(std::move(message))
{}

void BrowserHandOff::press()
{
    // A second press while one is running does nothing, so each hand-off has at most one sign-in
    // in flight.
    if (m_busy)
        return;
    setBusy(true);
    m_message(std::nullopt);
    // The returned task is not kept; its end shows only through busyChanged and the message
    // callback.
    run();
}

void BrowserHandOff::cancel()
{
    // The environment is shared, so this ends whichever browser wait is running. Without the hook
    // it does nothing.
    if (m_environment.cancelInBrowser)
        m_environment.cancelInBrowser();
}

QString BrowserHandOff::label() const
{
    return m_provider == BrowserSignIn::Provider::Google ? tr("Continue with Google")
                                                         : tr("Continue with Apple");
}

QString BrowserHandOff::name() const
{
    return m_provider == BrowserSignIn::Provider::Google ? u"Google"_s : u"Apple"_s;
}

QString BrowserHandOff::message(const QString &reason) const
{
    // Each known reason has its own text. account_not_linked and unable_to_link_account share one,
    // and any other reason gets the generic retry line.
    if (reason == u"expired"_s)
        return tr("The sign-in took too long. Try again.");
    if (reason == u"unavailable"_s)
        return tr("%1 sign-in isn't available right now. Use an email code instead.").arg(name());
    if (reason == u"account_not_linked"_s || reason == u"unable_to_link_account"_s)
        return tr("That address already has a Quillmoor account that %1 hasn't confirmed. Sign "
                  "in with an email code instead.")
            .arg(name());
    if (reason == u"email_not_found"_s)
        return tr("%1 didn't share an email address, so there's no account to sign in to.")
            .arg(name());
    return tr("Could not sign in with %1. Try again.").arg(name());
}

Task<void> BrowserHandOff::run()
{
    try {
        // Only the challenge derived from the verifier goes out first; the verifier itself goes
        // with the code when finishing.
        const QString verifier = BrowserSignIn::makeVerifier();
        SyncEngine *sync = m_model.sync();
        // A missing sync engine is raised as a missing-token sync error, so failed logs it and
        // shows the connection message.
        if (!sync)
            throw SyncError::noToken();
        const QUrl page =
            co_await sync->startBrowserSignIn(m_provider, BrowserSignIn::challenge(verifier));
        if (!m_environment.openInBrowser)
            throw std::runtime_error("no way to open the browser");
        const QString callback = co_await m_environment.openInBrowser(page);
        const BrowserSignIn::Outcome outcome = BrowserSignIn::outcome(callback);
        // A failed outcome carries the provider's reason, and any other outcome carries the code
        // to exchange.
        if (outcome.kind == BrowserSignIn::Outcome::Case::Failed) {
            ended(outcome.text);
        } else {
            co_await sync->finishBrowserSignIn(outcome.text, verifier);
            m_model.setAccount(std::nullopt);
            m_message(std::nullopt);
            if (onSignedIn)
                onSignedIn();
        }
    } catch (...) {
        failed(std::current_exception());
    }
    // Reached after success and after every caught failure, so busy is cleared either way.
    setBusy(false);
}

void BrowserHandOff::ended(const QString &reason)
{
    qCInfo(Log::ui, "browser sign-in (%s) ended: %s",
           qPrintable(BrowserSignIn::rawText(m_provider)), qPrintable(reason));
    // The user said no at the provider: nothing to tell them.
    if (reason != u"access_denied"_s)
        m_message(message(reason));
}

void BrowserHandOff::failed(const std::exception_ptr &error)
{
    QString description;
    try {
        std::rethrow_exception(error);
    } catch (const FutureCanceled &) {
        return;
    } catch (const QUnhandledException &unhandled) {
        // A wrapped exception is unwrapped and handled again, so a wrapped cancellation still ends
        // silently. An empty wrapper counts as an unknown error.
        if (unhandled.exception())
            return failed(unhandled.exception());
        description = u"unknown error"_s;
    } catch (const SyncError &syncError) {
        // HTTP 503 from the engine gets the same text as the "unavailable" reason and is not
        // logged.
        if (syncError.kind() == SyncError::Case::Http && syncError.status() == 503) {
            m_message(
                tr("%1 sign-in isn't available right now. Use an email code instead.").arg(name()));
            return;
        }
        description = syncError.description();
    } catch (const std::exception &other) {
        description = QString::fromUtf8(other.what());
    } catch (...) {
        description = u"unknown error"_s;
    }
    qCCritical(Log::ui, "browser sign-in failed: %s", qPrintable(description));
    m_message(tr("Could not sign in with %1. Check your connection and try again.").arg(name()));
}

void BrowserHandOff::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

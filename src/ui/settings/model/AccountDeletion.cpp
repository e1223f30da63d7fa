/*
 * Runs an injected account deletion one at a time. Its outcome becomes a busy flag, a message, and
 * whether the account was already gone, with each change announced through changed.
 */
#include "ui/settings/model/AccountDeletion.h"

#include "library/LibraryNotErased.h"
#include "ui/settings/model/SettingsWords.h"

AccountDeletion::AccountDeletion(Delete remove, QObject *parent)
    : QObject(parent)
    , m_delete(std::move(remove))
{}

bool AccountDeletion::signedIn(const std::optional<AccountInfo> &account)
{
    return account && !account->anonymous;
}

void AccountDeletion::start()
{
    if (m_busy)
        return;
    m_busy = true;
    // Clears stale results before busy is announced.
    m_error.clear();
    m_accountGone = false;
    emit changed();
    run();
}

Task<void> AccountDeletion::run()
{
    QString error;
    bool accountGone = false;
    try {
        co_await m_delete();
    } catch (const LibraryNotErased &) {
        error = SettingsWords::libraryNotErased();
        accountGone = true;
    } catch (const std::exception &) {
        // Every other failure leaves the account and the library as they were.
        error = SettingsWords::deletionFailed();
    }
    // Set together so one signal carries the final state.
    m_error = error;
    m_accountGone = accountGone;
    m_busy = false;
    emit changed();
}

#include "moc_AccountDeletion.cpp"

/*
 * Passes sign-out, account deletion and code requests to the sync engine and clears the shared
 * account state when a session ends.
 */
#include "library/ServerOperations.h"

#include "api/SyncError.h"
#include "library/LibraryNotErased.h"
#include "library/SyncState.h"
#include "store/DatabaseError.h"
#include "sync/SyncEngine.h"

ServerOperations::ServerOperations(SyncEngine *sync, SyncState &state,
                                   std::function<void()> libraryErased, QObject *parent)
    : QObject(parent)
    , m_sync(sync)
    , m_state(state)
    , m_libraryErased(std::move(libraryErased))
{}

Task<void> ServerOperations::signOut()
{
    if (!m_sync)
        co_return;
    co_await m_sync->signOut();
    // Cleared only after the engine's sign-out returns; if that throws, the state keeps the
    // account.
    m_state.setAccount(std::nullopt);
}

Task<void> ServerOperations::deleteAccount()
{
    if (!m_sync)
        throw SyncError::noToken();
    // A DatabaseError means the server step went through, so the account is still cleared before
    // LibraryNotErased is thrown and libraryErased is skipped; any other error leaves the account
    // as it was.
    bool erased = true;
    try {
        co_await m_sync->deleteAccount();
    } catch (const DatabaseError &) {
        // The server deleted the account; only the library on this device is left.
        erased = false;
    }
    m_state.setAccount(std::nullopt);
    if (!erased)
        throw LibraryNotErased();
    m_libraryErased();
}

Task<void> ServerOperations::sendCode(QString email)
{
    if (!m_sync)
        co_return;
    co_await m_sync->sendCode(email);
}

#include "moc_ServerOperations.cpp"

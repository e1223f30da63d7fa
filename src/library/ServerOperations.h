#pragma once

#include "sync/Task.h"

#include <QObject>

#include <functional>

class SyncEngine;
class SyncState;

// The account operations of the sign-in and account screens. Without a sync engine they
// do nothing, except deleteAccount, which fails with SyncError::noToken().
class ServerOperations : public QObject
{
    Q_OBJECT

public:
    // libraryErased runs after the account and its library are gone.
    ServerOperations(SyncEngine *sync, SyncState &state, std::function<void()> libraryErased,
                     QObject *parent = nullptr);

    Task<void> signOut();
    // Fails with the engine's error, or SyncError::noToken() without an engine; with
    // LibraryNotErased when the server deleted the account but the library here stays.
    Task<void> deleteAccount();
    // Fails with the error of the session set-up or of the server call. A session the
    // server refuses is ended, as a sync pass ends it, and the code asked for again under a
    // new one.
    Task<void> sendCode(QString email);

private:
    SyncEngine *m_sync;
    SyncState &m_state;
    std::function<void()> m_libraryErased;
};

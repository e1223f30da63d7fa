#pragma once

#include "api/SyncMessages.h"
#include "sync/Task.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Deleting the account from the Account tab: busy while the model works, then the one
// message of a failure. Main thread.
class AccountDeletion : public QObject
{
    Q_OBJECT

public:
    using Delete = std::function<Task<void>()>;

    explicit AccountDeletion(Delete remove, QObject *parent = nullptr);

    // Signed in: an account that is not the anonymous one sync starts with.
    static bool signedIn(const std::optional<AccountInfo> &account);

    bool isBusy() const { return m_busy; }
    const QString &error() const { return m_error; }
    // The last deletion failed after the account was gone: only the library stayed.
    bool accountGone() const { return m_accountGone; }

    // Ignored while a deletion runs.
    void start();

signals:
    void changed();

private:
    Task<void> run();

    Delete m_delete;
    bool m_busy = false;
    QString m_error;
    bool m_accountGone = false;
};

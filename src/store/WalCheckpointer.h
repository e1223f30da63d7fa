#pragma once

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

// Copies the committed pages of a database's write-ahead log back into its file, now and
// again, on a thread and a connection of its own. A database whose writer leaves this to it
// (a high wal_autocheckpoint) commits without waiting for that copy or for its sync; the
// checkpoints never block the writer or the readers.
class WalCheckpointer
{
public:
    // Opens its own connection to the existing file. Throws DatabaseError.
    WalCheckpointer(const QString &path, std::chrono::milliseconds period);
    ~WalCheckpointer();
    WalCheckpointer(const WalCheckpointer &) = delete;
    WalCheckpointer &operator=(const WalCheckpointer &) = delete;

    // The bytes by which the database's file still grows as the log is copied back into it,
    // as of the last checkpoint: the size its last commit gave the database, less the
    // file's.
    qint64 growthToCome() const { return m_growthToCome.load(); }

private:
    void run();
    void measureGrowthToCome();

    const QString m_path;
    sqlite3 *m_db = nullptr;
    const std::chrono::milliseconds m_period;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::atomic<qint64> m_growthToCome{0};
    std::thread m_thread;
};

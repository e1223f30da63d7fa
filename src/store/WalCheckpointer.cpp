#include "store/WalCheckpointer.h"

#include "store/DatabaseError.h"

#include <QFileInfo>

#include <optional>
#include <sqlite3.h>

namespace {

// The number a pragma answers with, or nothing on a failure.
std::optional<qint64> pragmaNumber(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    std::optional<qint64> number;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        number = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return number;
}

} // namespace

WalCheckpointer::WalCheckpointer(const QString &path, std::chrono::milliseconds period)
    : m_path(path)
    , m_period(period)
{
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (result != SQLITE_OK) {
        const DatabaseError error(
            m_db ? sqlite3_extended_errcode(m_db) : result,
            QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(result)));
        sqlite3_close_v2(m_db);
        throw error;
    }
    // A connection learns that the file keeps a log only once it reads the file; until then
    // its checkpoints do nothing.
    sqlite3_exec(m_db, "PRAGMA journal_mode", nullptr, nullptr, nullptr);
    measureGrowthToCome();
    m_thread = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
    sqlite3_close_v2(m_db);
}

void WalCheckpointer::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(lock, m_period, [this] { return m_stopping; })) {
        lock.unlock();
        // Passive: copies what no reader still needs and never waits; a page it could not
        // copy now is copied next time.
        sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        measureGrowthToCome();
        lock.lock();
    }
}

void WalCheckpointer::measureGrowthToCome()
{
    const std::optional<qint64> pages = pragmaNumber(m_db, "PRAGMA page_count");
    const std::optional<qint64> pageBytes = pragmaNumber(m_db, "PRAGMA page_size");
    // A failed read keeps the last figure.
    if (pages && pageBytes)
        m_growthToCome = std::max<qint64>(*pages * *pageBytes - QFileInfo(m_path).size(), 0);
}

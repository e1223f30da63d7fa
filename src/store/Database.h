#pragma once

#include "store/DatabaseError.h"
#include "store/Statement.h"
#include "store/TurnLock.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

// The statements of one transaction. Statements are prepared once per connection and
// reused; every value reaches SQL as a bound parameter.
class Connection
{
public:
    explicit Connection(sqlite3 *db);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Runs a statement to completion.
    void execute(const QString &sql, const QVariantList &arguments = {});
    // Runs several statements without arguments (schema changes).
    void executeScript(const QString &sql);

    // Calls visit(row) for every row the query gives.
    template<typename Visit>
    void forEachRow(const QString &sql, const QVariantList &arguments, Visit &&visit)
    {
        Statement &query = prepared(sql);
        query.bindAll(arguments);
        const Row row(query);
        while (query.step())
            visit(row);
        query.reset();
    }

    template<typename Map> auto rows(const QString &sql, const QVariantList &arguments, Map &&map)
    {
        QList<std::invoke_result_t<Map, const Row &>> list;
        forEachRow(sql, arguments, [&](const Row &row) { list.append(map(row)); });
        return list;
    }

    template<typename Map>
    auto firstRow(const QString &sql, const QVariantList &arguments, Map &&map)
    {
        Statement &query = prepared(sql);
        query.bindAll(arguments);
        std::optional<std::invoke_result_t<Map, const Row &>> first;
        if (query.step())
            first = map(Row(query));
        query.reset();
        return first;
    }

    // Rows changed by the last statement.
    int changes() const;
    // Rows changed since the connection opened, by statements and what they set off.
    qint64 totalChanges() const;

private:
    Statement &prepared(const QString &sql);

    sqlite3 *m_db;
    std::map<QString, std::unique_ptr<Statement>> m_statements;
};

class DatabaseObservation;

// One serialized SQLite connection. Every read and write takes the one lock, in the order
// the callers asked for it, so callers on any thread run one at a time, each synchronously,
// and none waits behind a caller that came after it; calls must not nest. After each
// committed write that changed rows, the observers of those tables are told.
// Opened with readers (a file in WAL mode), reads go to a few further connections of their
// own instead, each read on whichever is free, beside each other and beside the one writer.
class Database : public std::enable_shared_from_this<Database>
{
public:
    using SetupHook = std::function<void(Connection &)>;

    struct Migration
    {
        QString identifier;
        std::function<void(Connection &)> apply;
    };

    // Opens (creating when missing) the file, turns foreign keys on, waits up to the busy
    // time-out for a locked file and runs the set-up hook. Throws DatabaseError.
    static std::shared_ptr<Database> openFile(const QString &path, const SetupHook &setup = {});
    // The same, with that many reading connections (each set up with the same hook, and
    // refusing to write) after the migrations have run.
    static std::shared_ptr<Database> openFileWithReaders(const QString &path,
                                                         const SetupHook &setup,
                                                         const QList<Migration> &migrations,
                                                         int readers);
    static std::shared_ptr<Database> openInMemory();
    ~Database();

    // Applies, in order and each in its own transaction, the migrations not yet recorded.
    void migrate(const QList<Migration> &migrations);

    template<typename Work> auto read(Work &&work)
    {
        if (m_readers.empty())
            return transaction(QStringLiteral("BEGIN DEFERRED"), std::forward<Work>(work));
        const ReaderLease lease(*this);
        Connection &reader = *m_readers[lease.index].connection;
        reader.execute(QStringLiteral("BEGIN DEFERRED"));
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work, Connection &>>) {
                work(reader);
                reader.execute(QStringLiteral("COMMIT"));
            } else {
                auto result = work(reader);
                reader.execute(QStringLiteral("COMMIT"));
                return result;
            }
        } catch (...) {
            endRead(lease.index);
            throw;
        }
    }

    template<typename Work> auto write(Work &&work)
    {
        return transaction(QStringLiteral("BEGIN IMMEDIATE"), std::forward<Work>(work));
    }

    // Delivers fetch's result on context's thread now and again after committed transactions
    // that changed rows of the given tables, until the observation is destroyed or the
    // context goes. A burst of commits gives one refresh, read when it runs; every commit is
    // shown by a delivery that follows it. A fetch that fails is reported once and ends the
    // observation.
    template<typename T>
    std::unique_ptr<DatabaseObservation>
    observe(const QSet<QString> &tables, QObject *context, std::function<T(Connection &)> fetch,
            std::function<void(const T &)> onResult,
            std::function<void(const DatabaseError &)> onError = {});

    // Calls onChange on context's thread now and again after committed transactions that
    // changed rows of the given tables, with no read: for an owner that reads elsewhere.
    // Bursts of commits are absorbed as by observe.
    std::unique_ptr<DatabaseObservation>
    observeChanges(const QSet<QString> &tables, QObject *context, std::function<void()> onChange);

private:
    friend class DatabaseObservation;
    struct Listeners;

    struct Reader
    {
        sqlite3 *db = nullptr;
        std::unique_ptr<Connection> connection;
    };

    // A free reader, held for one read.
    struct ReaderLease
    {
        explicit ReaderLease(Database &database);
        ~ReaderLease();
        ReaderLease(const ReaderLease &) = delete;
        ReaderLease &operator=(const ReaderLease &) = delete;

        Database &database;
        std::size_t index;
    };

    explicit Database(sqlite3 *db);
    static std::shared_ptr<Database> open(const QString &path, bool file, const SetupHook &setup);
    static sqlite3 *connect(const QString &path, bool file);
    static void configure(sqlite3 *db, Connection &connection, const SetupHook &setup);
    void endRead(std::size_t reader);

    template<typename Work> auto transaction(const QString &begin, Work &&work)
    {
        std::unique_lock lock(m_lock);
        m_connection->execute(begin);
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Work, Connection &>>) {
                work(*m_connection);
                commit(lock);
            } else {
                auto result = work(*m_connection);
                commit(lock);
                return result;
            }
        } catch (...) {
            rollback();
            throw;
        }
    }

    void commit(std::unique_lock<TurnLock> &lock);
    void rollback();
    void notify(const QSet<QString> &changedTables);
    std::unique_ptr<DatabaseObservation>
    startObservation(const QSet<QString> &tables, QObject *context, std::function<bool()> refresh);

    static void recordChange(void *self, int operation, const char *database, const char *table,
                             long long rowid);

    sqlite3 *m_db;
    std::unique_ptr<Connection> m_connection;
    TurnLock m_lock;
    std::vector<Reader> m_readers;
    std::mutex m_readersMutex;
    std::condition_variable m_readerFreed;
    std::vector<std::size_t> m_freeReaders;
    QSet<QString> m_changedTables;
    std::shared_ptr<Listeners> m_listeners;
};

// A running observation; destroying it stops further deliveries.
class DatabaseObservation
{
public:
    ~DatabaseObservation();

private:
    friend class Database;
    struct State;

    std::shared_ptr<State> m_state;
};

template<typename T>
std::unique_ptr<DatabaseObservation>
Database::observe(const QSet<QString> &tables, QObject *context,
                  std::function<T(Connection &)> fetch, std::function<void(const T &)> onResult,
                  std::function<void(const DatabaseError &)> onError)
{
    std::weak_ptr<Database> database = weak_from_this();
    // Runs on the context's thread; false ends the observation.
    auto refresh = [database, fetch, onResult, onError]() {
        const std::shared_ptr<Database> db = database.lock();
        if (!db)
            return false;
        try {
            onResult(db->read(fetch));
            return true;
        } catch (const DatabaseError &error) {
            if (onError)
                onError(error);
            return false;
        }
    };
    return startObservation(tables, context, refresh);
}

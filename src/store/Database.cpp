/*
 * Wraps SQLite connections for the store. Connection prepares and caches statements per SQL text
 * and runs them. Database owns the writer connection, a pool of query-only reader connections
 * leased one at a time, the migrations, and change notification. The update hook collects the
 * tables changed during a write; commit() takes that set, releases the turn lock, and notifies
 * each observation whose tables intersect it. Observations deliver on their context's thread
 * through a queued call, folding commits that arrive before a pending refresh runs, and they end
 * when destroyed or when their refresh returns false.
 */
#include "store/Database.h"

#include "clips/ExactUtf8.h"

#include <sqlite3.h>

namespace {

// A locked or busy file is waited for this long before a statement fails.
constexpr int busyTimeoutMs = 5000;

// Backs the SQL function casefold registered in configure(). NULL stays NULL; anything else is
// read as UTF-8 and returned Unicode case folded. SQLITE_TRANSIENT makes SQLite copy the result
// before folded goes out of scope.
void foldCase(sqlite3_context *context, int, sqlite3_value **values)
{
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(values[0]));
    const QByteArray folded =
        ExactUtf8::decode(QByteArrayView(text, sqlite3_value_bytes(values[0])))
            .toCaseFolded()
            .toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// With a handle, reports the connection's extended code and message; without one, the given result
// code and its generic text.
[[noreturn]] void failWith(sqlite3 *db, int result)
{
    throw DatabaseError(db ? sqlite3_extended_errcode(db) : result,
                        QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(result)));
}

} // namespace

Connection::Connection(sqlite3 *db)
    : m_db(db)
{}

Connection::~Connection() = default;

// Steps until no rows remain, discarding any rows, then resets so the cached statement can run
// again.
void Connection::execute(const QString &sql, const QVariantList &arguments)
{
    Statement &statement = prepared(sql);
    statement.bindAll(arguments);
    while (statement.step()) {
    }
    statement.reset();
}

void Connection::executeScript(const QString &sql)
{
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        failWith(m_db, SQLITE_ERROR);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

qint64 Connection::totalChanges() const
{
    return sqlite3_total_changes64(m_db);
}

// Each distinct SQL text is prepared once per connection and kept in m_statements, so later calls
// with that text reuse the same statement object.
Statement &Connection::prepared(const QString &sql)
{
    std::unique_ptr<Statement> &slot = m_statements[sql];
    if (!slot)
        slot = std::make_unique<Statement>(m_db, sql);
    return *slot;
}

// The registry of observations. The database holds it by shared pointer and each State by weak
// pointer, so either side may outlive the other; the mutex guards byId and nextId.
struct Database::Listeners
{
    struct Listener
    {
        QSet<QString> tables;
        // QPointer reads null once the context is destroyed, and notify then skips this listener.
        QPointer<QObject> context;
        std::weak_ptr<DatabaseObservation::State> state;
    };

    std::mutex mutex;
    quint64 nextId = 1;
    std::map<quint64, Listener> byId;
};

struct DatabaseObservation::State
{
    std::function<bool()> refresh;
    std::weak_ptr<Database::Listeners> listeners;
    quint64 id = 0;
    // Atomics, because stop and deliverTo can run on the committing thread while the queued
    // refresh runs on the context's thread.
    std::atomic<bool> alive = true;
    std::atomic<bool> waiting = false;

    // Marks the state dead first so an already queued refresh does nothing, then unregisters it if
    // the registry still exists.
    void stop()
    {
        alive = false;
        if (const auto registry = listeners.lock()) {
            std::lock_guard lock(registry->mutex);
            registry->byId.erase(id);
        }
    }

    // Queued on the context's thread; runs only while the observation lives. A refresh
    // already waiting absorbs later commits: it has not read yet, so it reads them too.
    static void deliverTo(QObject *context, const std::shared_ptr<State> &state)
    {
        // Only the first commit after a refresh queues a call; exchange returns true for each
        // later commit until the queued call clears the flag.
        if (state->waiting.exchange(true))
            return;
        QMetaObject::invokeMethod(
            context,
            [weak = std::weak_ptr(state)] {
                const std::shared_ptr<State> live = weak.lock();
                if (!live || !live->alive)
                    return;
                // Cleared before the read: a commit from now on needs a refresh of its own.
                live->waiting = false;
                // A refresh returning false ends the observation just as its destructor would.
                if (!live->refresh())
                    live->stop();
            },
            Qt::QueuedConnection);
    }
};

DatabaseObservation::~DatabaseObservation()
{
    m_state->stop();
}

Database::Database(sqlite3 *db)
    : m_db(db)
    , m_connection(std::make_unique<Connection>(db))
    , m_listeners(std::make_shared<Listeners>())
{
    // Only the writer connection gets the update hook, so only its changes feed notifications.
    sqlite3_update_hook(m_db, &Database::recordChange, this);
}

// Each connection's cached statements are released before its handle is closed; sqlite3_close_v2
// would otherwise defer the close until they were finalized.
Database::~Database()
{
    for (Reader &reader : m_readers) {
        reader.connection.reset();
        sqlite3_close_v2(reader.db);
    }
    m_connection.reset();
    sqlite3_close_v2(m_db);
}

std::shared_ptr<Database> Database::openFile(const QString &path, const SetupHook &setup)
{
    return open(path, true, setup);
}

// Migrations run on the writer before any reader opens. Each reader gets the same configure()
// setup, is then made query-only, and its index joins the free list.
std::shared_ptr<Database> Database::openFileWithReaders(const QString &path, const SetupHook &setup,
                                                        const QList<Migration> &migrations,
                                                        int readers)
{
    std::shared_ptr<Database> database = open(path, true, setup);
    database->migrate(migrations);
    for (int index = 0; index < readers; ++index) {
        sqlite3 *db = connect(path, true);
        Reader &reader = database->m_readers.emplace_back(Reader{db, nullptr});
        reader.connection = std::make_unique<Connection>(db);
        configure(db, *reader.connection, setup);
        reader.connection->execute(QStringLiteral("PRAGMA query_only = ON"));
        database->m_freeReaders.push_back(std::size_t(index));
    }
    return database;
}

std::shared_ptr<Database> Database::openInMemory()
{
    return open(QStringLiteral(":memory:"), false, {});
}

sqlite3 *Database::connect(const QString &path, bool file)
{
    sqlite3 *db = nullptr;
    // NOMUTEX opens the connection without SQLite's per-connection mutex.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX |
                      (file ? 0 : SQLITE_OPEN_MEMORY);
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // On failure the code and message are captured before the handle, if any, is closed, since
    // closing would lose them.
    if (result != SQLITE_OK) {
        const DatabaseError error(
            db ? sqlite3_extended_errcode(db) : result,
            QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(result)));
        sqlite3_close_v2(db);
        throw error;
    }
    return db;
}

// The busy timeout and extended result codes apply before any statement runs; the setup hook runs
// last, after casefold is registered and foreign keys are on.
void Database::configure(sqlite3 *db, Connection &connection, const SetupHook &setup)
{
    sqlite3_busy_timeout(db, busyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    if (sqlite3_create_function_v2(db, "casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   &foldCase, nullptr, nullptr, nullptr) != SQLITE_OK) {
        failWith(db, SQLITE_ERROR);
    }
    connection.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (setup)
        setup(connection);
}

std::shared_ptr<Database> Database::open(const QString &path, bool file, const SetupHook &setup)
{
    std::shared_ptr<Database> database(new Database(connect(path, file)));
    configure(database->m_db, *database->m_connection, setup);
    return database;
}

// Blocks until a reader index is free, then takes the most recently returned one.
Database::ReaderLease::ReaderLease(Database &database)
    : database(database)
{
    std::unique_lock lock(database.m_readersMutex);
    database.m_readerFreed.wait(lock, [&] { return !database.m_freeReaders.empty(); });
    index = database.m_freeReaders.back();
    database.m_freeReaders.pop_back();
}

// Returns the index under the lock, then wakes one waiting lease.
Database::ReaderLease::~ReaderLease()
{
    {
        std::lock_guard lock(database.m_readersMutex);
        database.m_freeReaders.push_back(index);
    }
    database.m_readerFreed.notify_one();
}

// A reader left inside a transaction is rolled back so it no longer holds its read snapshot.
void Database::endRead(std::size_t reader)
{
    if (!sqlite3_get_autocommit(m_readers[reader].db))
        sqlite3_exec(m_readers[reader].db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Each migration runs in its own write and is skipped when its identifier is already recorded.
// Deferring foreign keys lets a migration break references in passing as long as they hold at
// commit.
void Database::migrate(const QList<Migration> &migrations)
{
    write([](Connection &db) {
        db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS migration "
                                  "(identifier TEXT NOT NULL PRIMARY KEY)"));
    });
    for (const Migration &migration : migrations) {
        write([&migration](Connection &db) {
            const bool applied =
                db.firstRow(QStringLiteral("SELECT 1 FROM migration WHERE identifier = ?"),
                            {migration.identifier}, [](const Row &) { return true; })
                    .has_value();
            if (applied)
                return;
            db.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
            migration.apply(db);
            db.execute(QStringLiteral("INSERT INTO migration (identifier) VALUES (?)"),
                       {migration.identifier});
        });
    }
}

// The changed set is taken and the turn lock released before notify, so listeners are queued
// without holding the write turn.
void Database::commit(std::unique_lock<TurnLock> &lock)
{
    m_connection->execute(QStringLiteral("COMMIT"));
    const QSet<QString> changed = std::exchange(m_changedTables, {});
    lock.unlock();
    if (!changed.isEmpty())
        notify(changed);
}

// Discards the tables recorded for the abandoned write so a later commit does not announce them.
void Database::rollback()
{
    m_changedTables.clear();
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Update-hook callback: records the table name for each inserted, updated or deleted row, ignoring
// the operation and rowid.
void Database::recordChange(void *self, int, const char *, const char *table, long long)
{
    static_cast<Database *>(self)->m_changedTables.insert(QString::fromUtf8(table));
}

void Database::notify(const QSet<QString> &changedTables)
{
    std::lock_guard lock(m_listeners->mutex);
    for (const auto &[id, listener] : m_listeners->byId) {
        const std::shared_ptr<DatabaseObservation::State> state = listener.state.lock();
        if (state && listener.context && listener.tables.intersects(changedTables))
            DatabaseObservation::State::deliverTo(listener.context, state);
    }
}

// Wraps a callback that never asks to stop.
std::unique_ptr<DatabaseObservation> Database::observeChanges(const QSet<QString> &tables,
                                                              QObject *context,
                                                              std::function<void()> onChange)
{
    return startObservation(tables, context, [onChange = std::move(onChange)] {
        onChange();
        return true;
    });
}

// The listener is registered before the first delivery, so a commit arriving during setup is at
// worst absorbed by the initial refresh.
std::unique_ptr<DatabaseObservation> Database::startObservation(const QSet<QString> &tables,
                                                                QObject *context,
                                                                std::function<bool()> refresh)
{
    auto state = std::make_shared<DatabaseObservation::State>();
    state->refresh = std::move(refresh);
    state->listeners = m_listeners;
    {
        std::lock_guard lock(m_listeners->mutex);
        state->id = m_listeners->nextId++;
        m_listeners->byId.emplace(state->id, Listeners::Listener{tables, context, state});
    }
    // Queues an initial refresh, so the observer reads the current state once without waiting for
    // a commit.
    DatabaseObservation::State::deliverTo(context, state);
    auto observation = std::unique_ptr<DatabaseObservation>(new DatabaseObservation);
    observation->m_state = std::move(state);
    return observation;
}

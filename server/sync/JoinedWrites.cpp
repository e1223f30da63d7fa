/*
 * Joins writes from several threads into one database transaction. A thread queues its work and
 * waits; a thread that finds no transaction running takes the whole queue and runs it. Each write
 * runs under its own savepoint, so one failing write is rolled back alone.
 */
#include "server/sync/JoinedWrites.h"

JoinedWrites::JoinedWrites(std::shared_ptr<Database> database)
    : m_database(std::move(database))
{}

void JoinedWrites::write(const std::function<void(Connection &)> &work)
{
    // mine lives on this thread's stack; the queue holds its address only until the runner marks
    // it done.
    Waiting mine;
    mine.work = &work;
    std::unique_lock lock(m_mutex);
    m_queue.push_back(&mine);
    // Wakes when another runner has finished this write, or when no runner is active and this
    // thread can run one.
    m_finished.wait(lock, [&] { return mine.done || !m_running; });
    if (!mine.done) {
        // No transaction runs: this thread runs one for every write waiting, its own included.
        m_running = true;
        const std::vector<Waiting *> writes = std::exchange(m_queue, {});
        lock.unlock();
        runTogether(writes);
        lock.lock();
        // Marked under the lock, so a waiter never sees done before its failure is set.
        for (Waiting *write : writes)
            write->done = true;
        m_running = false;
        m_finished.notify_all();
    }
    if (mine.failure)
        std::rethrow_exception(mine.failure);
}

void JoinedWrites::runTogether(const std::vector<Waiting *> &writes)
{
    try {
        m_database->write([&writes](Connection &db) {
            for (Waiting *write : writes) {
                db.execute(QStringLiteral("SAVEPOINT joined_write"));
                try {
                    (*write->work)(db);
                } catch (...) {
                    write->failure = std::current_exception();
                    // Undoes only this work; the RELEASE that follows ends the savepoint in either
                    // case.
                    db.execute(QStringLiteral("ROLLBACK TO joined_write"));
                }
                db.execute(QStringLiteral("RELEASE joined_write"));
            }
        });
    } catch (...) {
        // When the transaction itself fails, each write without a failure of its own receives that
        // one, since none of its changes was kept.
        for (Waiting *write : writes) {
            if (!write->failure)
                write->failure = std::current_exception();
        }
    }
}

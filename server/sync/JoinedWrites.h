#pragma once

#include "store/Database.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Writes from many threads, joined: the writes that arrive while one transaction runs go
// into the next one together, each in a savepoint of its own. A burst of pushes then pays
// for one commit and one hand-over of the database's writer instead of one each. A write
// that fails is rolled back alone and its failure thrown to its caller; a commit that fails
// fails every write it held.
class JoinedWrites
{
public:
    explicit JoinedWrites(std::shared_ptr<Database> database);

    // Runs work in the next transaction and returns once that is committed.
    void write(const std::function<void(Connection &)> &work);

private:
    struct Waiting
    {
        const std::function<void(Connection &)> *work = nullptr;
        std::exception_ptr failure;
        bool done = false;
    };

    void runTogether(const std::vector<Waiting *> &writes);

    std::shared_ptr<Database> m_database;
    std::mutex m_mutex;
    std::condition_variable m_finished;
    std::vector<Waiting *> m_queue;
    bool m_running = false;
};

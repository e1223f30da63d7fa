#pragma once

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

typedef struct _SecretService SecretService;
typedef struct _GCancellable GCancellable;
typedef struct _GMainContext GMainContext;

// One thread for the life of the program that holds one connection to the Secret Service
// and runs the calls on it one at a time, so that no call opens a bus connection or a
// session of its own. A call that passes its time limit is cancelled and left to end by
// itself; while it has not, later calls fail at once instead of queueing behind it.
class SecretServiceWorker
{
public:
    // Runs on the worker. `service` is null when the service could not be reached; the
    // job returns false when the connection failed, so that the next call opens a new one.
    using Job = std::function<bool(SecretService *service, GCancellable *cancellable)>;

    // `changed` runs on the worker whenever the service announces a changed collection.
    explicit SecretServiceWorker(std::function<void()> changed);
    ~SecretServiceWorker();

    SecretServiceWorker(const SecretServiceWorker &) = delete;
    SecretServiceWorker &operator=(const SecretServiceWorker &) = delete;

    // True when the job ran to its end within the limit.
    bool run(std::chrono::milliseconds limit, Job job);

private:
    struct Call;

    void work();
    void perform(Call &call);
    void open(GCancellable *cancellable);
    void wake();
    void drop();

    std::mutex m_mutex;
    std::deque<std::shared_ptr<Call>> m_calls;
    std::shared_ptr<Call> m_current;
    bool m_stopping = false;
    std::atomic<int> m_stuck{0};
    std::function<void()> m_changed;
    // Owned by the worker thread: the service's signals are delivered in its context.
    GMainContext *m_context;
    SecretService *m_service = nullptr;
    unsigned m_subscription = 0;
    std::thread m_thread;
};

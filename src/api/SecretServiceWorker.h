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
typedef struct _GError GError;
typedef struct _GDBusConnection GDBusConnection;
typedef struct _GVariant GVariant;

// One thread for the life of the program that holds one connection to the Secret Service
// and runs the calls on it one at a time, so that no call opens a bus connection or a
// session of its own. A call that passes its time limit is cancelled and left to end by
// itself; while it has not, later calls fail at once instead of queueing behind it.
class SecretServiceWorker
{
public:
    // How a call went: the service answered; there is no service to ask (none on the bus, or
    // no bus); a service is there but did not answer within the limit; or it answered with an
    // error.
    enum class Outcome { Answered, NoService, Silent, Refused };

    // Runs on the worker with the open service. Anything but Answered drops the connection,
    // so that the next call opens a new one.
    using Job = std::function<Outcome(SecretService *service, GCancellable *cancellable)>;

    // `changed` runs on the worker whenever the service announces a changed collection, and
    // when a service that let a call pass its limit answers again. A service that answers
    // with an error is not waited for: it is asked again only when a caller asks.
    explicit SecretServiceWorker(std::function<void()> changed);
    ~SecretServiceWorker();

    SecretServiceWorker(const SecretServiceWorker &) = delete;
    SecretServiceWorker &operator=(const SecretServiceWorker &) = delete;

    // Answered when the job ran to its end within the limit and said so.
    Outcome run(std::chrono::milliseconds limit, Job job);

    // What a failure says of the service; takes the error.
    static Outcome failure(GError *error);

private:
    struct Call;

    void work();
    void perform(Call &call);
    Outcome open(GCancellable *cancellable);
    void awaitAnswer();
    static void closeSession(GDBusConnection *bus, GVariant *reply);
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
    // A question waits for a silent service to answer again.
    GCancellable *m_answerWait;
    bool m_awaitingAnswer = false;
    std::thread m_thread;
};

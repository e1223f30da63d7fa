#include "api/SecretServiceWorker.h"

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <condition_variable>

struct SecretServiceWorker::Call
{
    Job job;
    GCancellable *cancellable = g_cancellable_new();
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool abandoned = false;

    ~Call() { g_object_unref(cancellable); }
};

SecretServiceWorker::SecretServiceWorker(std::function<void()> changed)
    : m_changed(std::move(changed))
    , m_context(g_main_context_new())
    , m_thread([this] { work(); })
{}

SecretServiceWorker::~SecretServiceWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        for (const std::shared_ptr<Call> &call : m_calls)
            g_cancellable_cancel(call->cancellable);
        if (m_current)
            g_cancellable_cancel(m_current->cancellable);
    }
    wake();
    m_thread.join();
    g_main_context_unref(m_context);
}

bool SecretServiceWorker::run(std::chrono::milliseconds limit, Job job)
{
    if (m_stuck.load() > 0)
        return false;
    auto call = std::make_shared<Call>();
    call->job = std::move(job);
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
    }
    wake();

    std::unique_lock lock(call->mutex);
    if (call->changed.wait_for(lock, limit, [&] { return call->finished; }))
        return true;
    call->abandoned = true;
    ++m_stuck;
    g_cancellable_cancel(call->cancellable);
    return false;
}

void SecretServiceWorker::wake()
{
    g_main_context_wakeup(m_context);
}

// Between calls the worker waits in its context, where the service's signals arrive; a new
// call or the end wakes it.
void SecretServiceWorker::work()
{
    g_main_context_push_thread_default(m_context);
    for (;;) {
        std::shared_ptr<Call> call;
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
            if (!m_calls.empty()) {
                call = m_calls.front();
                m_calls.pop_front();
                m_current = call;
            }
        }
        if (!call) {
            g_main_context_iteration(m_context, TRUE);
            continue;
        }
        perform(*call);
        const std::lock_guard lock(m_mutex);
        m_current.reset();
    }
    drop();
    // GLib frees what its subscriptions held, the service's among them, in callbacks queued
    // on this context: they run before it is left.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_pop_thread_default(m_context);
}

void SecretServiceWorker::perform(Call &call)
{
    if (!m_service)
        open(call.cancellable);
    if (!call.job(m_service, call.cancellable))
        drop();
    const std::lock_guard lock(call.mutex);
    call.finished = true;
    if (call.abandoned)
        --m_stuck;
    call.changed.notify_all();
}

void SecretServiceWorker::drop()
{
    if (!m_service)
        return;
    g_dbus_connection_signal_unsubscribe(g_dbus_proxy_get_connection(G_DBUS_PROXY(m_service)),
                                         m_subscription);
    g_object_unref(m_service);
    m_service = nullptr;
}

// Made in the worker's own context rather than in a passing one of a blocking call, so that
// the service's signals reach a context that is looked at.
void SecretServiceWorker::open(GCancellable *cancellable)
{
    struct Opening
    {
        SecretService *service = nullptr;
        bool done = false;
    } opening;
    secret_service_get(
        SECRET_SERVICE_OPEN_SESSION, cancellable,
        [](GObject *, GAsyncResult *result, gpointer data) {
            auto *opening = static_cast<Opening *>(data);
            opening->service = secret_service_get_finish(result, nullptr);
            opening->done = true;
        },
        &opening);
    while (!opening.done)
        g_main_context_iteration(m_context, TRUE);
    m_service = opening.service;
    if (!m_service)
        return;
    m_subscription = g_dbus_connection_signal_subscribe(
        g_dbus_proxy_get_connection(G_DBUS_PROXY(m_service)), nullptr,
        "org.freedesktop.Secret.Service", "CollectionChanged", "/org/freedesktop/secrets", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
           GVariant *,
           gpointer worker) { static_cast<SecretServiceWorker *>(worker)->m_changed(); },
        this, nullptr);
}

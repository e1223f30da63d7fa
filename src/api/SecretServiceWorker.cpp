#include "api/SecretServiceWorker.h"

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <condition_variable>

namespace {

constexpr const char *serviceName = "org.freedesktop.secrets";
constexpr const char *servicePath = "/org/freedesktop/secrets";

} // namespace

struct SecretServiceWorker::Call
{
    Job job;
    GCancellable *cancellable = g_cancellable_new();
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool abandoned = false;
    Outcome outcome = Outcome::Silent;

    ~Call() { g_object_unref(cancellable); }
};

SecretServiceWorker::SecretServiceWorker(std::function<void()> changed)
    : m_changed(std::move(changed))
    , m_context(g_main_context_new())
    , m_answerWait(g_cancellable_new())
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
    g_object_unref(m_answerWait);
    g_main_context_unref(m_context);
}

SecretServiceWorker::Outcome SecretServiceWorker::run(std::chrono::milliseconds limit, Job job)
{
    if (m_stuck.load() > 0)
        return Outcome::Silent;
    auto call = std::make_shared<Call>();
    call->job = std::move(job);
    {
        const std::lock_guard lock(m_mutex);
        m_calls.push_back(call);
    }
    wake();

    std::unique_lock lock(call->mutex);
    if (call->changed.wait_for(lock, limit, [&] { return call->finished; }))
        return call->outcome;
    call->abandoned = true;
    ++m_stuck;
    g_cancellable_cancel(call->cancellable);
    return Outcome::Silent;
}

// Only the bus saying that nobody has the service's name, or no bus at all, means there is
// no service. A call cut off at its limit, or left unanswered, is silence; any other error is
// the service's own answer.
SecretServiceWorker::Outcome SecretServiceWorker::failure(GError *error)
{
    if (!error)
        return Outcome::Refused;
    const bool noService =
        (error->domain == G_DBUS_ERROR && (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
                                           error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
                                           (error->code >= G_DBUS_ERROR_SPAWN_EXEC_FAILED &&
                                            error->code <= G_DBUS_ERROR_SPAWN_FAILED))) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED);
    const bool silent = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
                        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT) ||
                        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
                        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT) ||
                        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_TIMED_OUT);
    g_error_free(error);
    if (noService)
        return Outcome::NoService;
    return silent ? Outcome::Silent : Outcome::Refused;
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
    g_cancellable_cancel(m_answerWait);
    // GLib frees what its subscriptions held, the service's among them, in callbacks queued
    // on this context: they run before it is left.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_pop_thread_default(m_context);
}

void SecretServiceWorker::perform(Call &call)
{
    Outcome outcome = m_service ? Outcome::Answered : open(call.cancellable);
    if (outcome == Outcome::Answered)
        outcome = call.job(m_service, call.cancellable);
    if (outcome != Outcome::Answered)
        drop();
    if (outcome == Outcome::Silent)
        awaitAnswer();
    const std::lock_guard lock(call.mutex);
    call.outcome = outcome;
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
SecretServiceWorker::Outcome SecretServiceWorker::open(GCancellable *cancellable)
{
    GError *error = nullptr;
    // Without a session bus there is nobody to ask. Held until the service has it, so that
    // the service goes over this connection rather than a new one.
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
    if (!bus) {
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        g_error_free(error);
        return cancelled ? Outcome::Silent : Outcome::NoService;
    }
    struct Opening
    {
        SecretService *service = nullptr;
        GError *error = nullptr;
        bool done = false;
    } opening;
    secret_service_get(
        SECRET_SERVICE_OPEN_SESSION, cancellable,
        [](GObject *, GAsyncResult *result, gpointer data) {
            auto *opening = static_cast<Opening *>(data);
            opening->service = secret_service_get_finish(result, &opening->error);
            opening->done = true;
        },
        &opening);
    while (!opening.done)
        g_main_context_iteration(m_context, TRUE);
    g_object_unref(bus);
    m_service = opening.service;
    if (!m_service)
        return failure(opening.error);
    m_subscription = g_dbus_connection_signal_subscribe(
        g_dbus_proxy_get_connection(G_DBUS_PROXY(m_service)), nullptr,
        "org.freedesktop.Secret.Service", "CollectionChanged", "/org/freedesktop/secrets", nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection *, const gchar *, const gchar *, const gchar *, const gchar *,
           GVariant *,
           gpointer worker) { static_cast<SecretServiceWorker *>(worker)->m_changed(); },
        this, nullptr);
    return Outcome::Answered;
}

// A silent service has no signal for answering again: a question of its own, which waits as
// long as it must, tells when it does. The question is a session, as the call that went
// unanswered needs one: a service that answers property reads but not sessions has not
// answered again. One at a time; any answer, an error too, ends the silence.
void SecretServiceWorker::awaitAnswer()
{
    if (m_awaitingAnswer)
        return;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return;
    m_awaitingAnswer = true;
    g_dbus_connection_call(
        bus, serviceName, servicePath, "org.freedesktop.Secret.Service", "OpenSession",
        g_variant_new("(sv)", "plain", g_variant_new_string("")), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, G_MAXINT, m_answerWait,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            GError *error = nullptr;
            GVariant *reply =
                g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                g_error_free(error);
                return;
            }
            auto *worker = static_cast<SecretServiceWorker *>(data);
            worker->m_awaitingAnswer = false;
            if (reply) {
                closeSession(G_DBUS_CONNECTION(source), reply);
                g_variant_unref(reply);
            } else {
                g_error_free(error);
            }
            worker->m_changed();
        },
        this);
    g_object_unref(bus);
}

// The session the question opened is of no use: it is closed, and its answer not awaited.
void SecretServiceWorker::closeSession(GDBusConnection *bus, GVariant *reply)
{
    if (!g_variant_is_of_type(reply, G_VARIANT_TYPE("(vo)")))
        return;
    const gchar *session = nullptr;
    g_variant_get_child(reply, 1, "&o", &session);
    g_dbus_connection_call(bus, serviceName, session, "org.freedesktop.Secret.Session", "Close",
                           nullptr, nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr,
                           nullptr);
}

#include "api/SecretServiceBackend.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

const SecretSchema *schema()
{
    static const SecretSchema definition = {
        "com.marrowfield.clip.session",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    return &definition;
}

// Calls abandoned at their time limit and not yet returned.
std::atomic<int> stuckCalls{0};

template<typename Result> struct Call
{
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    bool abandoned = false;
    Result result{};
    GCancellable *cancellable = g_cancellable_new();

    ~Call() { g_object_unref(cancellable); }
};

// Runs a libsecret call on a thread of its own and waits at most `limit` for it. A call
// past the limit is cancelled and left to end by itself; nothing comes of it afterwards.
template<typename Result, typename Work>
std::optional<Result> bounded(std::chrono::milliseconds limit, Work work)
{
    if (stuckCalls.load() > 0)
        return std::nullopt;
    auto call = std::make_shared<Call<Result>>();
    std::thread([call, work] {
        Result result = work(call->cancellable);
        const std::lock_guard lock(call->mutex);
        call->result = std::move(result);
        call->finished = true;
        if (call->abandoned)
            --stuckCalls;
        call->changed.notify_all();
    }).detach();

    std::unique_lock lock(call->mutex);
    if (call->changed.wait_for(lock, limit, [&] { return call->finished; }))
        return std::move(call->result);
    call->abandoned = true;
    ++stuckCalls;
    g_cancellable_cancel(call->cancellable);
    return std::nullopt;
}

struct Outcome
{
    bool ok = false;
    int code = 0;
    QByteArray secret;
    bool found = false;
};

Outcome fromError(GError *error)
{
    Outcome outcome{.ok = false, .code = error->code};
    g_error_free(error);
    return outcome;
}

} // namespace

SecretServiceBackend::SecretServiceBackend(std::chrono::milliseconds limit)
    : m_limit(limit)
{}

SecretBackend::Lookup SecretServiceBackend::lookup(const QString &service)
{
    const QByteArray name = service.toUtf8();
    const auto outcome = bounded<Outcome>(m_limit, [name](GCancellable *cancellable) {
        GError *error = nullptr;
        gchar *secret = secret_password_lookup_sync(schema(), cancellable, &error, "service",
                                                    name.constData(), nullptr);
        if (error)
            return fromError(error);
        Outcome found{.ok = true, .found = secret != nullptr};
        if (secret) {
            found.secret = QByteArray(secret);
            secret_password_free(secret);
        }
        return found;
    });
    if (!outcome || !outcome->ok)
        return {.status = Lookup::Status::Failed};
    if (!outcome->found)
        return {.status = Lookup::Status::NotFound};
    return {.status = Lookup::Status::Found, .secret = outcome->secret};
}

SecretBackend::Written SecretServiceBackend::store(const QString &service, const QByteArray &secret)
{
    const QByteArray name = service.toUtf8();
    const QByteArray label = "Quillmoor session (" + name + ')';
    const auto outcome = bounded<Outcome>(m_limit, [name, label, secret](GCancellable *c) {
        GError *error = nullptr;
        const gboolean stored = secret_password_store_sync(
            schema(), SECRET_COLLECTION_DEFAULT, label.constData(), secret.constData(), c, &error,
            "service", name.constData(), nullptr);
        if (error)
            return fromError(error);
        return Outcome{.ok = stored != FALSE};
    });
    if (!outcome)
        return Written::refused(timedOut);
    return outcome->ok ? Written() : Written::refused(outcome->code);
}

void SecretServiceBackend::remove(const QString &service)
{
    const QByteArray name = service.toUtf8();
    bounded<Outcome>(m_limit, [name](GCancellable *cancellable) {
        GError *error = nullptr;
        secret_password_clear_sync(schema(), cancellable, &error, "service", name.constData(),
                                   nullptr);
        return error ? fromError(error) : Outcome{.ok = true};
    });
}

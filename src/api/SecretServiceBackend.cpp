/*
 * Implements SecretBackend over libsecret. Each lookup, store and remove is a job handed to
 * SecretServiceWorker with a time limit. The job writes its result through a shared_ptr, which the
 * caller reads only for outcomes that mean the job finished. Change announcements reach
 * Watchers::notify on the worker. Each watchChanges handle is a Registration that removes its
 * callback under the same mutex.
 */
#include "api/SecretServiceBackend.h"

// GLib's headers name a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <map>
#include <mutex>

// Whom to tell that a collection changed; each is told on the worker, under the lock that
// dropping its handle takes.
struct SecretServiceBackend::Watchers
{
    std::mutex mutex;
    std::map<quint64, std::function<void()>> calls;
    // Only ever grows, so an id that was erased is never given to a later watcher.
    quint64 next = 0;

    void notify()
    {
        // Calls run with the mutex held, so a Registration being destroyed waits for the current
        // round of calls to end.
        const std::lock_guard lock(mutex);
        for (const auto &[id, call] : calls)
            call();
    }
};

// One watcher's handle: dropping it ends the calls.
struct SecretServiceBackend::Registration
{
    Registration(std::shared_ptr<Watchers> watchers, std::function<void()> changed)
        : m_watchers(std::move(watchers))
    {
        const std::lock_guard lock(m_watchers->mutex);
        m_id = m_watchers->next++;
        m_watchers->calls.emplace(m_id, std::move(changed));
    }

    ~Registration()
    {
        // Taking the lock here means that, once this destructor returns, notify is not inside this
        // callback.
        const std::lock_guard lock(m_watchers->mutex);
        m_watchers->calls.erase(m_id);
    }

    Registration(const Registration &) = delete;
    Registration &operator=(const Registration &) = delete;

private:
    std::shared_ptr<Watchers> m_watchers;
    quint64 m_id = 0;
};

namespace {

const SecretSchema *schema()
{
    // Static, so every job shares one schema whose address stays valid. The entry with a null name
    // ends the attribute list.
    static const SecretSchema definition = {
        "com.marrowfield.clip.session",
        SECRET_SCHEMA_NONE,
        {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    return &definition;
}

// The attributes of one service's items, for the calls that take a table.
class Attributes
{
public:
    // Owns the table that secret_attributes_build returns and unreferences it once; copying is
    // deleted so the table is not released twice.
    explicit Attributes(const QByteArray &service)
        : m_table(secret_attributes_build(schema(), "service", service.constData(), nullptr))
    {}
    ~Attributes() { g_hash_table_unref(m_table); }
    Attributes(const Attributes &) = delete;
    Attributes &operator=(const Attributes &) = delete;

    GHashTable *table() const { return m_table; }

private:
    GHashTable *m_table;
};

using Outcome = SecretServiceWorker::Outcome;

SecretBackend::Lookup::Status statusOf(Outcome outcome)
{
    // Any outcome other than Answered or NoService reads as Silent, since the store may still hold
    // the item.
    return outcome == Outcome::NoService ? SecretBackend::Lookup::Status::NoService
                                         : SecretBackend::Lookup::Status::Silent;
}

// An unlocked item's secret; a locked item is only noted, never unlocked.
void take(SecretItem *item, SecretBackend::Lookup &lookup)
{
    // The first unlocked item with a secret wins. A locked item seen earlier only leaves Locked
    // until an unlocked one replaces it, and an item whose secret is not loaded changes nothing.
    if (lookup.status == SecretBackend::Lookup::Status::Found)
        return;
    if (secret_item_get_locked(item)) {
        lookup.status = SecretBackend::Lookup::Status::Locked;
        return;
    }
    SecretValue *value = secret_item_get_secret(item);
    if (!value)
        return;
    gsize length = 0;
    const gchar *bytes = secret_value_get(value, &length);
    // The bytes are copied into the QByteArray before the value is released below.
    lookup = {.status = SecretBackend::Lookup::Status::Found,
              .secret = QByteArray(bytes, qsizetype(length))};
    secret_value_unref(value);
}

// The default collection when it can be written without asking to unlock it, else the
// reason why not.
int writableDefault(SecretService *service, GCancellable *cancellable, GError **error)
{
    // A failed alias lookup also returns null and sets the error, which is why store checks the
    // error before this code.
    SecretCollection *collection = secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, error);
    if (!collection)
        return SecretServiceBackend::noCollection;
    const bool locked = secret_collection_get_locked(collection);
    g_object_unref(collection);
    return locked ? SecretServiceBackend::collectionLocked : 0;
}

} // namespace

SecretServiceBackend::SecretServiceBackend(std::chrono::milliseconds limit)
    : m_limit(limit)
    , m_watchers(std::make_shared<Watchers>())
    , m_worker([watchers = m_watchers] { watchers->notify(); })
{}

std::shared_ptr<void> SecretServiceBackend::watchChanges(std::function<void()> changed)
{
    return std::make_shared<Registration>(m_watchers, std::move(changed));
}

SecretBackend::Lookup SecretServiceBackend::lookup(const QString &service)
{
    const QByteArray name = service.toUtf8();
    // Shared with the job so that a job still running past the limit has somewhere to write; the
    // caller reads it only for Answered.
    auto lookup = std::make_shared<Lookup>();
    const Outcome outcome = m_worker.run(m_limit, [name, lookup](SecretService *secrets,
                                                                 GCancellable *cancellable) {
        const Attributes attributes(name);
        GError *error = nullptr;
        // SECRET_SEARCH_ALL returns every matching item, not just one, and LOAD_SECRETS loads the
        // secrets of unlocked items. No unlock flag is passed, so nothing prompts.
        GList *items = secret_service_search_sync(
            secrets, schema(), attributes.table(),
            SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), cancellable, &error);
        if (error)
            return SecretServiceWorker::failure(error);
        Lookup found{.status = Lookup::Status::NotFound};
        for (GList *item = items; item; item = item->next)
            take(SECRET_ITEM(item->data), found);
        g_list_free_full(items, g_object_unref);
        *lookup = found;
        return Outcome::Answered;
    });
    return outcome == Outcome::Answered ? *lookup : Lookup{.status = statusOf(outcome)};
}

SecretBackend::Written SecretServiceBackend::store(const QString &service, const QByteArray &secret)
{
    const QByteArray name = service.toUtf8();
    const QByteArray label = "Quillmoor session (" + name + ')';
    auto written = std::make_shared<Written>(Written::refused(noCollection));
    const Outcome outcome = m_worker.run(
        m_limit, [name, label, secret, written](SecretService *secrets, GCancellable *cancellable) {
            GError *error = nullptr;
            // Checked before storing, so a locked default collection is reported as
            // collectionLocked instead of the write asking to unlock it.
            const int refusal = writableDefault(secrets, cancellable, &error);
            if (error) {
                *written = Written::refused(error->code);
                return SecretServiceWorker::failure(error);
            }
            if (refusal != 0) {
                *written = Written::refused(refusal);
                return Outcome::Answered;
            }
            const Attributes attributes(name);
            SecretValue *value = secret_value_new(secret.constData(), secret.size(), "text/plain");
            secret_service_store_sync(secrets, schema(), attributes.table(),
                                      SECRET_COLLECTION_DEFAULT, label.constData(), value,
                                      cancellable, &error);
            secret_value_unref(value);
            if (error) {
                *written = Written::refused(error->code);
                return SecretServiceWorker::failure(error);
            }
            *written = Written();
            return Outcome::Answered;
        });
    // A job past its limit may still be writing its outcome: it is not read.
    const bool finished = outcome == Outcome::Answered || outcome == Outcome::Refused;
    // Example: a job past m_limit yields neither Answered nor Refused, so this returns timedOut
    // whatever the job writes afterwards.
    return finished ? *written : Written::refused(timedOut);
}

void SecretServiceBackend::remove(const QString &service)
{
    const QByteArray name = service.toUtf8();
    // The outcome is not passed on. secret_service_clear_sync deletes every item carrying the
    // service attribute.
    m_worker.run(m_limit, [name](SecretService *secrets, GCancellable *cancellable) {
        const Attributes attributes(name);
        GError *error = nullptr;
        secret_service_clear_sync(secrets, schema(), attributes.table(), cancellable, &error);
        return error ? SecretServiceWorker::failure(error) : Outcome::Answered;
    });
}

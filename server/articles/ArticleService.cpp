/*
 * Answers article requests for a saved clip. The stored article is returned when one exists.
 * Otherwise the clip's page is fetched through PageFetcher under the FetchSlots limits, extracted
 * on the m_extractors worker, stored, and then answered. Each waiting request lives in m_lookups
 * under an increasing id that FetchSlots also tracks. admit starts, cancels and expires lookups,
 * and a single-shot timer re-runs it when the slots next expect a change.
 */
#include "server/articles/ArticleService.h"

#include "server/core/ServerLog.h"
#include "server/sync/ClipAddress.h"

ArticleService::ArticleService(std::shared_ptr<Database> database, const SyncStore &clips,
                               PageFetcher &fetcher, const StorageGuard &storage,
                               FetchSlots::Limits fetchSlots, QObject *parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_clips(clips)
    , m_fetcher(fetcher)
    , m_storage(storage)
    , m_slots(fetchSlots)
{
    // The timer is single-shot because lookAgainLater sets it afresh after each admit run.
    m_lookAgain.setSingleShot(true);
    connect(&m_lookAgain, &QTimer::timeout, this, &ArticleService::admit);
}

namespace {

// An article row's cost beside its texts, as the database's triggers count it.
constexpr qint64 articleRowBytes = 64;

qint64 bytesOf(const ArticleText &article)
{
    // The cost counts UTF-8 bytes of every text plus the fixed row cost; an absent title or byline
    // counts zero.
    return articleRowBytes + article.markdown.toUtf8().size() +
           article.title.value_or(QString()).toUtf8().size() +
           article.byline.value_or(QString()).toUtf8().size() + article.source.toUtf8().size();
}

} // namespace

void ArticleService::article(const QString &account, const QString &address, const QString &site,
                             const QString &clipId, Done done)
{
    // A stored article is answered at once, without taking a fetch slot.
    if (const std::optional<ArticleText> article = stored(account, clipId)) {
        done(Outcome::Found, *article);
        return;
    }
    const std::optional<ServerClip> clip = m_clips.clip(account, clipId);
    // A clip that is missing or has no page address is answered with None.
    const std::optional<QUrl> page = clip ? ClipAddress::pageOf(clip->pushed) : std::nullopt;
    if (!page) {
        done(Outcome::None, {});
        return;
    }
    // Ids are pre-incremented, so the first lookup is 1 and ids are never reused.
    const FetchSlots::Lookup id = ++m_lastLookup;
    // When the slots refuse to queue the request, done is called with Busy at once and nothing is
    // stored.
    if (!m_slots.join(id, {account, address, site}, FetchSlots::Clock::now())) {
        done(Outcome::Busy, {});
        return;
    }
    // The ticket stays empty until start gives the lookup a fetch.
    m_lookups.insert(id, Lookup{account, clipId, *page, std::move(done), std::nullopt});
    admit();
}

// Starts what the free slots allow, freeing the slots of fetches below the floor while
// lookups wait; answers the lookups that waited too long. A fetch ended on the way comes
// back here through fetched, which leaves the work to the run under way.
void ArticleService::admit()
{
    // The guard makes a nested call return at once: fetched calls admit, and fetched can run
    // inside this loop when a cancel or an immediate refusal finishes a fetch, so the outer run
    // continues the work.
    if (m_admitting)
        return;
    m_admitting = true;
    const FetchSlots::Clock::time_point now = FetchSlots::Clock::now();
    // Lookups that waited too long are answered Busy before any free slot is handed out.
    for (const FetchSlots::Lookup id : m_slots.overdue(now))
        answer(id, Outcome::Busy);
    for (;;) {
        // Free slots are filled first. With none free, the slowest fetch is cancelled; its
        // callback frees the slot through fetched, so the next pass can take it. The loop ends
        // when neither is possible.
        if (const std::optional<FetchSlots::Lookup> next = m_slots.takeSlot(now)) {
            start(*next);
        } else if (const std::optional<FetchSlots::Lookup> slow =
                       m_slots.slowest(now, readSoFar())) {
            m_fetcher.cancel(*m_lookups.constFind(*slow)->fetch);
        } else {
            break;
        }
    }
    m_admitting = false;
    // The timer is reset after every run, including runs that started nothing.
    lookAgainLater();
}

void ArticleService::start(FetchSlots::Lookup id)
{
    // A copy: a fetch refused at once takes the lookup, its page too, before fetch returns.
    const QUrl url = m_lookups.constFind(id)->page;
    // The callback can run before fetch returns, so the lookup may already be gone when the ticket
    // arrives.
    const PageFetcher::Ticket fetch = m_fetcher.fetch(
        url, [this, id](std::optional<FetchedPage> page) { fetched(id, std::move(page)); });
    // The fetch may have ended already, its address refused before any connection.
    if (const auto lookup = m_lookups.find(id); lookup != m_lookups.end())
        lookup->fetch = fetch;
}

void ArticleService::fetched(FetchSlots::Lookup id, std::optional<FetchedPage> page)
{
    // The slot is freed before extraction, so extraction never holds a fetch slot.
    m_slots.leave(id);
    const Lookup lookup = m_lookups.take(id);
    if (page)
        extractAndKeep(lookup.account, lookup.clipId, *page, lookup.done);
    else
        lookup.done(Outcome::None, {});
    admit();
}

void ArticleService::answer(FetchSlots::Lookup id, Outcome outcome)
{
    // The lookup is removed before its done runs, so the caller is answered once.
    m_lookups.take(id).done(outcome, {});
}

void ArticleService::lookAgainLater()
{
    // Without a time from the slots, nothing is waiting on the clock and the timer is stopped.
    const std::optional<FetchSlots::Clock::time_point> next = m_slots.nextLook(readSoFar());
    if (!next) {
        m_lookAgain.stop();
        return;
    }
    const auto wait =
        std::chrono::ceil<std::chrono::milliseconds>(*next - FetchSlots::Clock::now());
    // The wait is rounded up to whole milliseconds and is at least 1 ms, even when the moment has
    // already passed.
    m_lookAgain.start(std::max(wait, std::chrono::milliseconds(1)));
}

FetchSlots::Received ArticleService::readSoFar() const
{
    return [this](FetchSlots::Lookup id) {
        const auto lookup = m_lookups.constFind(id);
        // A lookup without a ticket, or one already removed, counts as having received nothing.
        return lookup != m_lookups.cend() && lookup->fetch ? m_fetcher.received(*lookup->fetch) : 0;
    };
}

void ArticleService::extractAndKeep(const QString &account, const QString &clipId,
                                    const FetchedPage &page, Done done)
{
    // Extraction runs on the worker with copies of its inputs, and the result is posted back with
    // a queued call, so keep and done run on this object's thread.
    m_extractors.start([this, account, clipId, page, done] {
        const std::optional<ArticleText> article =
            ArticleExtractor::extract(page.body, page.contentType, page.url);
        QMetaObject::invokeMethod(
            this,
            [this, account, clipId, article, done] {
                if (!article) {
                    done(Outcome::None, {});
                    return;
                }
                // The article is stored before done, and done still reports Found when storing is
                // skipped or fails.
                keep(account, clipId, *article);
                done(Outcome::Found, *article);
            },
            Qt::QueuedConnection);
    });
}

std::optional<ArticleText> ArticleService::stored(const QString &account,
                                                  const QString &clipId) const
{
    return m_database->read([&](Connection &db) {
        return db.firstRow(QStringLiteral("SELECT markdown, title, byline, minutes, words, source "
                                          "FROM article WHERE account = ? AND id = ?"),
                           {account, clipId}, [](const Row &row) {
                               return ArticleText{
                                   row.text("markdown"),       row.optionalText("title"),
                                   row.optionalText("byline"), row.integer("minutes"),
                                   row.integer("words"),       row.text("source")};
                           });
    });
}

void ArticleService::keep(const QString &account, const QString &clipId, const ArticleText &article)
{
    // The clip (or its account) may have gone while the page was read.
    try {
        m_database->write([&](Connection &db) {
            // The clip's existence is checked inside the same write that stores the article.
            const bool clipExists =
                db.firstRow(QStringLiteral("SELECT 1 FROM clip WHERE account = ? AND id = ?"),
                            {account, clipId}, [](const Row &) { return true; })
                    .has_value();
            // A clip deleted meanwhile, or an account without room, leaves the article unstored
            // without an error.
            if (!clipExists ||
                m_storage.admit(db, account, bytesOf(article)) != StorageGuard::Verdict::Fits)
                return;
            // An update, not a replacement, so that the stored bytes are counted down as well.
            db.execute(QStringLiteral("INSERT INTO article (account, id, markdown, title, byline, "
                                      "minutes, words, source) VALUES (?, ?, ?, ?, ?, ?, ?, ?) "
                                      "ON CONFLICT (account, id) DO UPDATE SET markdown = "
                                      "excluded.markdown, title = excluded.title, byline = "
                                      "excluded.byline, minutes = excluded.minutes, words = "
                                      "excluded.words, source = excluded.source"),
                       {account, clipId, article.markdown,
                        article.title ? QVariant(*article.title) : QVariant(),
                        article.byline ? QVariant(*article.byline) : QVariant(), article.minutes,
                        article.words, article.source});
        });
    } catch (const DatabaseError &failure) {
        // A database failure is only logged; the caller still answers Found with the extracted
        // article.
        qCWarning(serverLog, "keeping an article failed: %s", failure.what());
    }
}

#include "moc_ArticleService.cpp"

#include "server/articles/ArticleService.h"

#include "server/core/ServerLog.h"
#include "server/sync/ClipAddress.h"

ArticleService::ArticleService(std::shared_ptr<Database> database, const SyncStore &clips,
                               PageFetcher &fetcher, const StorageGuard &storage, QObject *parent)
    : QObject(parent)
    , m_database(std::move(database))
    , m_clips(clips)
    , m_fetcher(fetcher)
    , m_storage(storage)
{}

namespace {

// An article row's cost beside its texts, as the database's triggers count it.
constexpr qint64 articleRowBytes = 64;

qint64 bytesOf(const ArticleText &article)
{
    return articleRowBytes + article.markdown.toUtf8().size() +
           article.title.value_or(QString()).toUtf8().size() +
           article.byline.value_or(QString()).toUtf8().size() + article.source.toUtf8().size();
}

void release(QHash<QString, int> &counts, const QString &key)
{
    if (--counts[key] == 0)
        counts.remove(key);
}

} // namespace

void ArticleService::article(const QString &account, const QString &address, const QString &site,
                             const QString &clipId, Done done)
{
    if (const std::optional<ArticleText> article = stored(account, clipId)) {
        done(Outcome::Found, *article);
        return;
    }
    const std::optional<ServerClip> clip = m_clips.clip(account, clipId);
    const std::optional<QUrl> page = clip ? ClipAddress::pageOf(clip->pushed) : std::nullopt;
    if (!page) {
        done(Outcome::None, {});
        return;
    }
    if (m_fetching >= maxFetches || m_fetchingFor.value(account) >= maxFetchesPerAccount ||
        m_fetchingFrom.value(address) >= maxFetchesPerAddress ||
        m_fetchingWithin.value(site) >= maxFetchesPerSite) {
        done(Outcome::Busy, {});
        return;
    }
    ++m_fetching;
    ++m_fetchingFor[account];
    ++m_fetchingFrom[address];
    ++m_fetchingWithin[site];
    m_fetcher.fetch(
        *page, [this, account, address, site, clipId, done](std::optional<FetchedPage> fetched) {
            --m_fetching;
            release(m_fetchingFor, account);
            release(m_fetchingFrom, address);
            release(m_fetchingWithin, site);
            if (!fetched) {
                done(Outcome::None, {});
                return;
            }
            extractAndKeep(account, clipId, *fetched, done);
        });
}

void ArticleService::extractAndKeep(const QString &account, const QString &clipId,
                                    const FetchedPage &page, Done done)
{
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
            const bool clipExists =
                db.firstRow(QStringLiteral("SELECT 1 FROM clip WHERE account = ? AND id = ?"),
                            {account, clipId}, [](const Row &) { return true; })
                    .has_value();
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
        qCWarning(serverLog, "keeping an article failed: %s", failure.what());
    }
}

#include "moc_ArticleService.cpp"

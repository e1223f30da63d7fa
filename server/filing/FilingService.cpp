/*
 * Files an account's pending clips on the "filer" thread. schedule posts there and starts one
 * timer of m_delay per account, so repeated schedules within the delay collapse into one run.
 * fileAccount repeats fileBatch until no pending clip is left. Each batch reads up to 50 clips and
 * the account's site rules, files them with RuleFiler outside the database, and writes the results
 * back in slices. A clip is written only while it keeps its number, round and account, and each
 * write takes a block of the account's change numbers. filed is emitted when any clip was written.
 */
#include "server/filing/FilingService.h"

#include "server/core/ServerLog.h"
#include "server/filing/RuleFiler.h"
#include "server/sync/AccountSequence.h"
#include "server/sync/ClipAddress.h"
#include "server/sync/ClipRows.h"
#include "server/sync/RowGroups.h"
#include "server/sync/SiteRuleStore.h"
#include "server/sync/TextSlices.h"

#include <QTimer>

namespace {

// Both the read LIMIT of a batch and the slice bound passed to TextSlices.
constexpr int batchSize = 50;

struct PendingClip
{
    qint64 num = 0;
    // The round the clip had when read. A push in the meantime changes it, and the filing is then
    // dropped.
    qint64 filingRound = 0;
    ServerClip clip;
};

using FiledClip = std::pair<PendingClip, Filing>;

// A clip pushed again meanwhile has a new round; one that moved to the account its user
// signed in to is filed there, under that account's change numbers.
bool isStillFiledHere(Connection &db, const QString &account, const PendingClip &pending)
{
    // The query yields a row only when all three values still match.
    return db
        .firstRow(
            QStringLiteral("SELECT 1 FROM clip WHERE num = ? AND filingRound = ? AND account = ?"),
            {pending.num, pending.filingRound, account}, [](const Row &) { return true; })
        .has_value();
}

// The clip's number and what filing wrote, in the order the filing update takes them.
QVariantList filedRowOf(qint64 num, const Filing &filing)
{
    // Without a skill repository, both columns are written as null.
    const QVariant owner = filing.skillRepo ? QVariant(filing.skillRepo->owner) : QVariant();
    const QVariant repo = filing.skillRepo ? QVariant(filing.skillRepo->repo) : QVariant();
    // These fifteen values fill column1..column15. writeFilings appends the change number as
    // column16.
    return {num,
            filing.aiState,
            ClipRows::textColumn(filing.tier),
            ClipRows::textColumn(filing.collection),
            ClipRows::listColumn(filing.tags),
            ClipRows::textColumn(filing.title),
            ClipRows::textColumn(filing.summary),
            ClipRows::textColumn(filing.site),
            owner,
            repo,
            ClipRows::numberColumn(filing.readingMinutes),
            ClipRows::listColumn(filing.keyPoints),
            ClipRows::numberColumn(filing.readingValue),
            ClipRows::textColumn(filing.readingReason),
            ClipRows::textColumn(filing.ruleSite)};
}

// Writes the filings under a block of change numbers: false when no clip was still there
// to take its filing.
bool writeFilings(Database &database, const QString &account, const QList<FiledClip> &filed)
{
    bool changed = false;
    // The still-there check and the update happen inside one write call, so a clip that went away
    // is skipped rather than overwritten.
    database.write([&](Connection &db) {
        QList<QVariantList> rows;
        for (const auto &[pending, filing] : filed) {
            if (isStillFiledHere(db, account, pending))
                rows.append(filedRowOf(pending.num, filing));
        }
        // When no clip is left to update, no change numbers are taken and changed stays false.
        if (rows.isEmpty())
            return;
        // Takes one number per row. If firstSeq is 41 for three rows, they get 41, 42 and 43.
        const qint64 firstSeq = AccountSequence::take(db, account, rows.size());
        for (qsizetype row = 0; row < rows.size(); ++row)
            rows[row].append(firstSeq + row);
        // Each row is sixteen values, matching the sixteen placeholders in the group.
        RowGroups::execute(
            db, rows, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            [](const QString &values) {
                return QStringLiteral(
                           "UPDATE clip SET aiState = v.column2, tier = v.column3, collection = "
                           "v.column4, tags = v.column5, title = v.column6, summary = v.column7, "
                           "site = v.column8, skillOwner = v.column9, skillRepo = v.column10, "
                           "readingMinutes = v.column11, keyPoints = v.column12, readingValue = "
                           "v.column13, readingReason = v.column14, ruleSite = v.column15, seq = "
                           "v.column16 FROM (VALUES ") +
                       values + QStringLiteral(") AS v WHERE clip.num = v.column1");
            });
        changed = true;
    });
    return changed;
}

} // namespace

FilingService::FilingService(std::shared_ptr<Database> database, const SkillCatalogue &catalogue,
                             std::chrono::milliseconds delay)
    : m_database(std::move(database))
    , m_catalogue(catalogue)
    , m_delay(delay)
    , m_thread(QStringLiteral("filer"))
{}

FilingService::~FilingService()
{
    m_thread.stop();
}

void FilingService::schedule(const QString &account)
{
    m_thread.post([this, account] {
        // m_waiting is touched only by code run on the filer thread. A second schedule while the
        // timer runs does nothing.
        if (m_waiting.contains(account))
            return;
        m_waiting.insert(account);
        QTimer::singleShot(m_delay, m_thread.worker(), [this, account] {
            // The account is removed before filing, so a schedule that arrives during filing
            // starts a fresh timer.
            m_waiting.remove(account);
            fileAccount(account);
        });
    });
}

void FilingService::scheduleLeftovers()
{
    // Each account with pending clips is listed once and then scheduled.
    const QStringList accounts = m_database->read([](Connection &db) {
        return db.rows(
            QStringLiteral("SELECT DISTINCT account FROM clip WHERE aiState = 'pending'"), {},
            [](const Row &row) { return row.text("account"); });
    });
    for (const QString &account : accounts)
        schedule(account);
}

void FilingService::fileAccount(const QString &account)
{
    bool changed = false;
    try {
        // Runs until a batch finds no pending clip.
        while (fileBatch(account, changed)) {
        }
    } catch (const DatabaseError &failure) {
        qCCritical(serverLog, "filing failed: %s", failure.what());
    }
    if (changed)
        emit filed(account);
}

bool FilingService::fileBatch(const QString &account, bool &changed)
{
    struct Batch
    {
        QList<PendingClip> clips;
        QHash<QString, QString> rules;
    };
    // The clips and the site rules are read in one read call.
    const Batch batch = m_database->read([&](Connection &db) {
        Batch read;
        read.clips = db.rows(QStringLiteral("SELECT clip.num, clip.filingRound, %1 FROM clip "
                                            "WHERE account = ? AND aiState = 'pending' LIMIT ?")
                                 .arg(QLatin1String(ClipRows::columns)),
                             {account, batchSize}, [](const Row &row) {
                                 return PendingClip{row.integer("num"), row.integer("filingRound"),
                                                    ClipRows::clipOf(row)};
                             });
        for (const SiteRuleRecord &rule : SiteRuleStore::rules(db, account))
            read.rules.insert(rule.site, rule.collection);
        return read;
    });
    if (batch.clips.isEmpty())
        return false;

    // Filing happens outside the database lock; what changed meanwhile is checked below.
    const RuleFiler filer(m_catalogue);
    QList<FiledClip> filed;
    for (const PendingClip &pending : batch.clips) {
        const std::optional<QString> site = ClipAddress::siteOf(pending.clip.pushed);
        // A collection rule applies only when the clip has a site and the account has a rule for
        // it.
        const std::optional<QString> rule = site && batch.rules.contains(*site)
                                                ? std::optional(batch.rules.value(*site))
                                                : std::nullopt;
        filed.append({pending, filer.file(pending.clip.pushed, rule)});
    }

    qsizetype from = 0;
    while (from < filed.size()) {
        // TextSlices::sliceEnd picks where each write slice ends, from batchSize and each clip's
        // text size.
        const qsizetype to =
            TextSlices::sliceEnd(filed, from, batchSize, [](const FiledClip &clip) {
                return clip.first.clip.pushed.text.size();
            });
        // writeFilings comes first in the "||", so every slice is written even after changed is
        // already true.
        changed = writeFilings(*m_database, account, filed.mid(from, to - from)) || changed;
        from = to;
    }
    // This is true even when nothing was written, so fileAccount reads again until no pending clip
    // is left.
    return true;
}

#include "moc_FilingService.cpp"

/*
 * Keeps the two one-time steps of the browser hand-off in the database, each under the SHA-256 hex
 * of a fresh random token. start stores a handoff row under a page id, and takeStart reads that
 * row back and deletes it. issueCode copies the start's challenge and account into a handoff_code
 * row under a new code, and redeem reads and deletes that row and then checks the verifier against
 * the challenge. Each insert first purges the expired rows of its table. Expiry is judged against
 * the injected ServerClock, so tests can move time.
 */
#include "server/accounts/HandoffStore.h"

#include "server/core/Secrets.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace {

// A lifetime in minutes becomes milliseconds through this, so a page expires 10 × 60000 = 600000
// ms after it was started.
constexpr qint64 handoffMinuteMs = 60 * 1000;

QString hashOf(const QString &secret)
{
    // Only this hash reaches the database, so a row can be found only by presenting the raw id or
    // code again.
    return Secrets::sha256Hex(secret.toUtf8());
}

QVariant nullable(const std::optional<QString> &value)
{
    // An absent value is bound as a null QVariant rather than an empty string.
    return value ? QVariant(*value) : QVariant();
}

} // namespace

HandoffStore::HandoffStore(std::shared_ptr<Database> database, ServerClock clock)
    : m_database(std::move(database))
    , m_clock(std::move(clock))
{}

QString HandoffStore::start(const Started &started)
{
    const QString pageId = Secrets::newToken();
    const qint64 now = nowMs();
    m_database->write([&](Connection &db) {
        // Expired rows are purged in the same write that adds the new one, so the table does not
        // grow with abandoned starts.
        db.execute(QStringLiteral("DELETE FROM handoff WHERE expiresAt <= ?"), {now});
        db.execute(QStringLiteral("INSERT INTO handoff (idHash, provider, challenge, account, "
                                  "expiresAt) VALUES (?, ?, ?, ?, ?)"),
                   {hashOf(pageId), started.provider, started.challenge, nullable(started.account),
                    now + pageLifetimeMinutes * handoffMinuteMs});
    });
    return pageId;
}

std::optional<HandoffStore::Started> HandoffStore::takeStart(const QString &pageId)
{
    const qint64 now = nowMs();
    // The select and the delete run in one write call, so the row is gone afterwards whether it
    // was found, expired or never there, and a second call with the same id finds nothing.
    return m_database->write([&](Connection &db) {
        const QString idHash = hashOf(pageId);
        const std::optional<Started> started = db.firstRow(
            QStringLiteral("SELECT provider, challenge, account FROM handoff WHERE idHash = ? "
                           "AND expiresAt > ?"),
            {idHash, now}, [](const Row &row) {
                return Started{row.text("provider"), row.text("challenge"),
                               row.optionalText("account")};
            });
        db.execute(QStringLiteral("DELETE FROM handoff WHERE idHash = ?"), {idHash});
        return started;
    });
}

QString HandoffStore::issueCode(const Started &started, const SignInIdentity &identity)
{
    const QString code = Secrets::newToken();
    const qint64 now = nowMs();
    m_database->write([&](Connection &db) {
        db.execute(QStringLiteral("DELETE FROM handoff_code WHERE expiresAt <= ?"), {now});
        db.execute(QStringLiteral("INSERT INTO handoff_code (codeHash, provider, subject, email, "
                                  "challenge, account, expiresAt) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {hashOf(code), identity.provider, identity.subject, nullable(identity.email),
                    started.challenge, nullable(started.account),
                    now + codeLifetimeMinutes * handoffMinuteMs});
    });
    return code;
}

std::optional<HandoffStore::Grant> HandoffStore::redeem(const QString &code,
                                                        const QString &verifier)
{
    const qint64 now = nowMs();
    return m_database->write([&](Connection &db) -> std::optional<Grant> {
        struct Stored
        {
            Grant grant;
            QString challenge;
        };
        const QString codeHash = hashOf(code);
        const std::optional<Stored> stored = db.firstRow(
            QStringLiteral("SELECT provider, subject, email, challenge, account FROM handoff_code "
                           "WHERE codeHash = ? AND expiresAt > ?"),
            {codeHash, now}, [](const Row &row) {
                return Stored{
                    {{row.text("provider"), row.text("subject"), row.optionalText("email")},
                     row.optionalText("account")},
                    row.text("challenge")};
            });
        // The code is deleted before the verifier is checked, so a wrong verifier also uses it up
        // and cannot be retried.
        db.execute(QStringLiteral("DELETE FROM handoff_code WHERE codeHash = ?"), {codeHash});
        // A missing or expired row and a mismatched challenge give the same empty answer; the
        // comparison is done in constant time over the two Latin-1 strings.
        if (!stored || !Secrets::equalConstantTime(stored->challenge.toLatin1(),
                                                   challengeOf(verifier).toLatin1()))
            return std::nullopt;
        return stored->grant;
    });
}

QString HandoffStore::challengeOf(const QString &verifier)
{
    // The raw 32-byte digest is encoded, not its hex form.
    return Secrets::base64Url(
        QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256));
}

bool HandoffStore::isBase64UrlKey(const QString &text)
{
    // Anchored at both ends, so a string of 42 or 44 allowed characters fails; the expression is
    // compiled once and then shared.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9_-]{43}$"));
    return form.match(text).hasMatch();
}

qint64 HandoffStore::nowMs() const
{
    // Time comes only from the injected clock, so expiry in start, takeStart, issueCode and redeem
    // follows that clock.
    return m_clock().toMSecsSinceEpoch();
}

/*
 * Issues and redeems one-time e-mail sign-in codes, filed under the normalized address. issue
 * prunes old send records, counts recent sends and stores a salted hash of a fresh code in one
 * write. redeem checks expiry, compares hashes in constant time and spends or deletes the stored
 * code in one write.
 */
#include "server/accounts/EmailCodes.h"

#include "base/SecureRandom.h"
#include "server/core/Secrets.h"

#include <QRegularExpression>

namespace {

constexpr qint64 minuteMs = 60 * 1000;

QString codeHash(const QByteArray &salt, const QString &code)
{
    // The salt goes before the code's UTF-8 bytes, so equal codes hash differently per issue.
    return Secrets::sha256Hex(salt + code.toUtf8());
}

} // namespace

EmailCodes::EmailCodes(std::shared_ptr<Database> database, ServerClock clock, Limits limits)
    : m_database(std::move(database))
    , m_clock(std::move(clock))
    , m_limits(limits)
{}

std::optional<QString> EmailCodes::issue(const QString &address)
{
    const QString email = normalized(address);
    const qint64 now = nowMs();
    return m_database->write([&](Connection &db) -> std::optional<QString> {
        const qint64 windowStart = now - m_limits.windowMinutes * minuteMs;
        // This prunes old sends for every address, not just this one, in the same write as the
        // count.
        db.execute(QStringLiteral("DELETE FROM email_send WHERE sentAt <= ?"), {windowStart});
        const qint64 recentSends =
            *db.firstRow(QStringLiteral("SELECT count(*) AS sends FROM email_send WHERE email = ?"),
                         {email}, [](const Row &row) { return row.integer("sends"); });
        // With the defaults, a sixth send within 15 minutes returns nothing and records no send,
        // so refusals do not extend the wait.
        if (recentSends >= m_limits.sendsPerWindow)
            return std::nullopt;

        const QString code = Secrets::sixDigitCode();
        const QByteArray salt = SecureRandom::bytes(16);
        db.execute(QStringLiteral("INSERT INTO email_send (email, sentAt) VALUES (?, ?)"),
                   {email, now});
        // Replacing the row drops any earlier code and resets tries to 5 and expiry to now plus
        // 600,000 ms.
        db.execute(QStringLiteral("INSERT OR REPLACE INTO email_code "
                                  "(email, salt, codeHash, expiresAt, triesLeft) "
                                  "VALUES (?, ?, ?, ?, ?)"),
                   {email, salt, codeHash(salt, code), now + lifetimeMinutes * minuteMs, tries});
        return code;
    });
}

bool EmailCodes::redeem(const QString &address, const QString &code)
{
    const QString email = normalized(address);
    const qint64 now = nowMs();
    return m_database->write([&](Connection &db) {
        struct Stored
        {
            QByteArray salt;
            QString hash;
            qint64 expiresAt;
            qint64 triesLeft;
        };
        const std::optional<Stored> stored = db.firstRow(
            QStringLiteral(
                "SELECT salt, codeHash, expiresAt, triesLeft FROM email_code WHERE email = ?"),
            {email}, [](const Row &row) {
                return Stored{row.bytes("salt"), row.text("codeHash"), row.integer("expiresAt"),
                              row.integer("triesLeft")};
            });
        if (!stored)
            return false;
        if (stored->expiresAt <= now) {
            // An expired code is deleted without using up a try.
            db.execute(QStringLiteral("DELETE FROM email_code WHERE email = ?"), {email});
            return false;
        }
        // The typed code is trimmed, salted and hashed before both hex strings are compared in
        // constant time.
        const bool right = Secrets::equalConstantTime(
            stored->hash.toLatin1(), codeHash(stored->salt, code.trimmed()).toLatin1());
        // A right code is used up, and so is a wrong one on the last try: five wrong tries take
        // triesLeft 5, 4, 3, 2 down by one, then the fifth deletes the row.
        if (right || stored->triesLeft <= 1)
            db.execute(QStringLiteral("DELETE FROM email_code WHERE email = ?"), {email});
        else
            db.execute(
                QStringLiteral("UPDATE email_code SET triesLeft = triesLeft - 1 WHERE email = ?"),
                {email});
        return right;
    });
}

QString EmailCodes::normalized(const QString &address)
{
    return address.trimmed().toLower();
}

bool EmailCodes::looksLikeAddress(const QString &address)
{
    // The local part is 1 to 64 characters with no @ or space, and the domain needs a dot; the 254
    // cap is checked on the normalized text.
    static const QRegularExpression form(QStringLiteral(R"(^[^@\s]{1,64}@[^@\s]+\.[^@\s]+$)"));
    const QString email = normalized(address);
    return email.size() <= 254 && form.match(email).hasMatch();
}

qint64 EmailCodes::nowMs() const
{
    return m_clock().toMSecsSinceEpoch();
}

#pragma once

#include <QHash>
#include <QString>

#include <mutex>

// Bytes the server holds for its peers, bounded in all and per peer: each address and each
// account may hold a share of the whole, so that no one of them can take it all. Safe from
// any thread.
class ByteBudget
{
public:
    ByteBudget(qint64 total, qint64 share);

    // Takes bytes for the address and the account (empty for none): false, taking nothing,
    // when the whole or a share would pass its bound.
    bool take(const QString &address, const QString &account, qint64 bytes);
    void give(const QString &address, const QString &account, qint64 bytes);
    // Whether the address, the account (empty for none) and the whole each have room for
    // this many bytes more.
    bool hasRoom(const QString &address, const QString &account, qint64 bytes) const;

    // The share of a budget: an eighth, so that no four peers fill it, while a body as large
    // as the largest route takes still fits the default budget's share.
    static constexpr qint64 shareOf(qint64 total) { return total / 8; }

private:
    bool fits(const QString &address, const QString &account, qint64 bytes) const;

    const qint64 m_total;
    const qint64 m_share;
    mutable std::mutex m_mutex;
    qint64 m_held = 0;
    QHash<QString, qint64> m_byAddress;
    QHash<QString, qint64> m_byAccount;
};

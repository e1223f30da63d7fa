#pragma once

#include <QHash>
#include <QString>

#include <algorithm>
#include <mutex>

// Bytes the server holds for its peers, bounded in all and per peer: each address and each
// account may hold a share of the whole, and each /48 a quarter of it, so that no one of them
// can take it all. Safe from any thread.
class ByteBudget
{
public:
    ByteBudget(qint64 total, qint64 share);

    // Who holds bytes: an address (an IPv6 /64), its /48, and an account (empty for none).
    struct Holder
    {
        QString address;
        QString site;
        QString account;
    };

    // Takes bytes for the holder: false, taking nothing, when the whole or a share would
    // pass its bound.
    bool take(const Holder &holder, qint64 bytes);
    void give(const Holder &holder, qint64 bytes);
    // Whether the holder's shares and the whole each have room for this many bytes more.
    bool hasRoom(const Holder &holder, qint64 bytes) const;

    // The share of a budget: an eighth at most, so that no four peers fill it, and no more
    // than the most one peer needs, so that a large budget takes many peers to fill.
    static constexpr qint64 shareOf(qint64 total, qint64 most) { return std::min(total / 8, most); }

private:
    bool fits(const Holder &holder, qint64 bytes) const;

    const qint64 m_total;
    const qint64 m_share;
    const qint64 m_siteShare;
    mutable std::mutex m_mutex;
    qint64 m_held = 0;
    QHash<QString, qint64> m_byAddress;
    QHash<QString, qint64> m_bySite;
    QHash<QString, qint64> m_byAccount;
};

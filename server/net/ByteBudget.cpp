/*
 * Tracks bytes held against one total and against per-holder shares. take checks every bound under
 * the mutex and then raises all counts together, give lowers them, and hasRoom only checks. The
 * counts live in hashes keyed by address, site and account.
 */
#include "server/net/ByteBudget.h"

namespace {

void add(QHash<QString, qint64> &held, const QString &key, qint64 bytes)
{
    if (key.isEmpty())
        return;
    qint64 &count = held[key];
    count += bytes;
    // Keys at zero or below are erased, so a hash holds only holders that have bytes.
    if (count <= 0)
        held.remove(key);
}

} // namespace

ByteBudget::ByteBudget(qint64 total, qint64 share)
    : m_total(total)
    , m_share(share)
    , m_siteShare(std::max(total / 4, share))
{}

bool ByteBudget::fits(const Holder &holder, qint64 bytes) const
{
    return m_held + bytes <= m_total && m_byAddress.value(holder.address) + bytes <= m_share &&
           m_bySite.value(holder.site) + bytes <= m_siteShare &&
           (holder.account.isEmpty() || m_byAccount.value(holder.account) + bytes <= m_share);
}

bool ByteBudget::take(const Holder &holder, qint64 bytes)
{
    std::lock_guard lock(m_mutex);
    if (!fits(holder, bytes))
        return false;
    m_held += bytes;
    add(m_byAddress, holder.address, bytes);
    add(m_bySite, holder.site, bytes);
    add(m_byAccount, holder.account, bytes);
    return true;
}

void ByteBudget::give(const Holder &holder, qint64 bytes)
{
    std::lock_guard lock(m_mutex);
    m_held -= bytes;
    add(m_byAddress, holder.address, -bytes);
    add(m_bySite, holder.site, -bytes);
    add(m_byAccount, holder.account, -bytes);
}

bool ByteBudget::hasRoom(const Holder &holder, qint64 bytes) const
{
    std::lock_guard lock(m_mutex);
    return fits(holder, bytes);
}

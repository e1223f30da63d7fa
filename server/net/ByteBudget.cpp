#include "server/net/ByteBudget.h"

namespace {

void add(QHash<QString, qint64> &held, const QString &key, qint64 bytes)
{
    if (key.isEmpty())
        return;
    qint64 &count = held[key];
    count += bytes;
    if (count <= 0)
        held.remove(key);
}

} // namespace

ByteBudget::ByteBudget(qint64 total, qint64 share)
    : m_total(total)
    , m_share(share)
{}

bool ByteBudget::fits(const QString &address, const QString &account, qint64 bytes) const
{
    return m_held + bytes <= m_total && m_byAddress.value(address) + bytes <= m_share &&
           (account.isEmpty() || m_byAccount.value(account) + bytes <= m_share);
}

bool ByteBudget::take(const QString &address, const QString &account, qint64 bytes)
{
    std::lock_guard lock(m_mutex);
    if (!fits(address, account, bytes))
        return false;
    m_held += bytes;
    add(m_byAddress, address, bytes);
    add(m_byAccount, account, bytes);
    return true;
}

void ByteBudget::give(const QString &address, const QString &account, qint64 bytes)
{
    std::lock_guard lock(m_mutex);
    m_held -= bytes;
    add(m_byAddress, address, -bytes);
    add(m_byAccount, account, -bytes);
}

bool ByteBudget::hasRoom(const QString &address, const QString &account, qint64 bytes) const
{
    std::lock_guard lock(m_mutex);
    return fits(address, account, bytes);
}

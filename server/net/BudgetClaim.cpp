/*
 * Tracks one connection's share of a ByteBudget, settling only the difference on each hold() and
 * giving everything back when the account changes or the claim is destroyed.
 */
#include "server/net/BudgetClaim.h"

BudgetClaim::BudgetClaim(ByteBudget &budget, QString address, QString site)
    : m_budget(budget)
    , m_holder{std::move(address), std::move(site), {}}
{}

BudgetClaim::~BudgetClaim()
{
    hold(0);
}

void BudgetClaim::setAccount(const QString &account)
{
    // The bytes go back under the old holder before the account changes.
    hold(0);
    m_holder.account = account;
}

bool BudgetClaim::hold(qint64 bytes)
{
    if (bytes > m_held && !m_budget.take(m_holder, bytes - m_held))
        return false;
    if (bytes < m_held)
        m_budget.give(m_holder, m_held - bytes);
    m_held = bytes;
    return true;
}

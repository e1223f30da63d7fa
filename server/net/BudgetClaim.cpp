#include "server/net/BudgetClaim.h"

BudgetClaim::BudgetClaim(ByteBudget &budget, QString address)
    : m_budget(budget)
    , m_address(std::move(address))
{}

BudgetClaim::~BudgetClaim()
{
    hold(0);
}

void BudgetClaim::setAccount(const QString &account)
{
    hold(0);
    m_account = account;
}

bool BudgetClaim::hold(qint64 bytes)
{
    if (bytes > m_held && !m_budget.take(m_address, m_account, bytes - m_held))
        return false;
    if (bytes < m_held)
        m_budget.give(m_address, m_account, m_held - bytes);
    m_held = bytes;
    return true;
}

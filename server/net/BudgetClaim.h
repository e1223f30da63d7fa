#pragma once

#include "server/net/ByteBudget.h"

// What one connection holds of a budget, grown and shrunk to what it holds now and given
// back whole when it goes. Used on one thread at a time.
class BudgetClaim
{
public:
    // Bytes held for the address (an IPv6 /64) and its /48.
    BudgetClaim(ByteBudget &budget, QString address, QString site);
    ~BudgetClaim();
    BudgetClaim(const BudgetClaim &) = delete;
    BudgetClaim &operator=(const BudgetClaim &) = delete;

    // The account the bytes are held for from now on (empty for none); gives back what was
    // held for the one before.
    void setAccount(const QString &account);
    // Holds exactly this many bytes: false, holding what it held, when the budget refuses
    // the growth.
    bool hold(qint64 bytes);
    qint64 held() const { return m_held; }
    const QString &address() const { return m_holder.address; }
    const ByteBudget::Holder &holder() const { return m_holder; }

private:
    ByteBudget &m_budget;
    ByteBudget::Holder m_holder;
    qint64 m_held = 0;
};

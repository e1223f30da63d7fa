#pragma once

#include "server/core/ServerClock.h"
#include "store/Database.h"

#include <memory>
#include <optional>

// One-time sign-in codes sent by e-mail: six digits, kept only as a salted SHA-256, valid
// for ten minutes and for five tries; a new code replaces the address's earlier one.
// Sends to one address are limited per window.
class EmailCodes
{
public:
    struct Limits
    {
        int sendsPerWindow = 5;
        int windowMinutes = 15;
    };

    EmailCodes(std::shared_ptr<Database> database, ServerClock clock, Limits limits);

    // A new code for the address, or nothing when the address had its sends for now.
    std::optional<QString> issue(const QString &address);

    // True once for the address's live code; a wrong code costs one try.
    bool redeem(const QString &address, const QString &code);

    // The address as codes are filed under it: trimmed, lower case.
    static QString normalized(const QString &address);
    static bool looksLikeAddress(const QString &address);

    static constexpr int lifetimeMinutes = 10;
    static constexpr int tries = 5;

private:
    qint64 nowMs() const;

    std::shared_ptr<Database> m_database;
    ServerClock m_clock;
    Limits m_limits;
};

#pragma once

#include "server/accounts/Mailer.h"
#include "server/core/ServerClock.h"

// Writes each message as one file into a folder, readable by its owner only, for a
// mail transfer agent to pick up (and for tests to read).
class OutboxMailer : public Mailer
{
public:
    OutboxMailer(QString folder, ServerClock clock);

    bool send(const MailMessage &message) override;

private:
    QString m_folder;
    ServerClock m_clock;
};

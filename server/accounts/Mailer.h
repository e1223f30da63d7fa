#pragma once

#include <QString>

struct MailMessage
{
    QString to;
    QString subject;
    QString body;
};

// Delivers the server's mail. False when the message could not be handed on.
class Mailer
{
public:
    virtual ~Mailer() = default;
    virtual bool send(const MailMessage &message) = 0;
};

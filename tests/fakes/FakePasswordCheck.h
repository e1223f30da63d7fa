#pragma once

#include "platform/CredentialPrompt.h"
#include "platform/OwnerCheck.h"

#include <QMetaObject>

// Asks the prompt for the password on the next turn of the event loop, as the system does
// once it has started, and grants only "right horse".
class FakePasswordCheck final : public OwnerCheck
{
public:
    int checks = 0;

    QString account() const override { return QStringLiteral("ada"); }
    void check(CredentialPrompt &prompt, QObject *context, Done done) override
    {
        ++checks;
        QMetaObject::invokeMethod(
            context,
            [&prompt, done] {
                prompt.ask({{}, QStringLiteral("Password: "), false},
                           [&prompt, done](std::optional<QString> typed) {
                               prompt.close();
                               done(typed == QStringLiteral("right horse") ? Answer::Granted
                                                                           : Answer::Denied);
                           });
            },
            Qt::QueuedConnection);
    }
};

#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Where an owner check asks the user for what the system wants to hear (usually the
// password). Called on the main thread; each question is answered once.
class CredentialPrompt
{
public:
    struct Question
    {
        // What the system said before asking: notices and errors, in order.
        QStringList messages;
        // The system's own prompt ("Password: ").
        QString prompt;
        // The answer may be shown as it is typed.
        bool echo = false;
    };
    // The typed answer, or nothing when the user cancelled.
    using Reply = std::function<void(std::optional<QString>)>;

    virtual ~CredentialPrompt() = default;
    virtual void ask(const Question &question, Reply reply) = 0;
    // The check ended or was dropped: no answer is awaited any more.
    virtual void close() = 0;
};

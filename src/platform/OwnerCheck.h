#pragma once

#include <QObject>
#include <QString>

#include <functional>

class CredentialPrompt;

// Whether the person at the screen is the account's owner, before something hidden is
// shown. Unavailable means the system could not check, which never counts as a yes.
class OwnerCheck
{
public:
    enum class Answer { Granted, Denied, Unavailable };
    using Done = std::function<void(Answer)>;

    virtual ~OwnerCheck() = default;
    // The name of the account whose password the check wants; empty when unknown.
    virtual QString account() const = 0;
    // Asks through the prompt and answers once, on the main thread, unless the context is
    // gone by then. The prompt must outlive the context.
    virtual void check(CredentialPrompt &prompt, QObject *context, Done done) = 0;
};

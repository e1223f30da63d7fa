#pragma once

#include <QObject>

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
    // Asks through the prompt and answers once, on the main thread, unless the context is
    // gone by then. The prompt must outlive the context.
    virtual void check(CredentialPrompt &prompt, QObject *context, Done done) = 0;
};

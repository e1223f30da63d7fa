#pragma once

#include "api/BrowserSignIn.h"
#include "sync/Task.h"
#include "ui/onboarding/SignInEnvironment.h"

#include <QObject>

#include <exception>
#include <functional>
#include <optional>

class LibraryModel;

// One provider's browser sign-in, without widgets: a proof-key hand-off through the sync
// engine and the browser, and the message a failure leaves on the form's message line.
// Main thread only.
class BrowserHandOff : public QObject
{
    Q_OBJECT

public:
    using Message = std::function<void(const std::optional<QString> &message)>;

    BrowserHandOff(BrowserSignIn::Provider provider, LibraryModel &model,
                   const SignInEnvironment &environment, Message message,
                   QObject *parent = nullptr);

    BrowserSignIn::Provider provider() const { return m_provider; }
    bool busy() const { return m_busy; }
    // Called after a successful sign-in.
    std::function<void()> onSignedIn;

    // Starts the hand-off unless one of this provider is running.
    void press();
    // Ends the wait for the browser, whichever provider waits.
    void cancel();

    QString label() const;
    // The provider as messages name it: "Google", "Apple".
    QString name() const;
    // The message for a reason the browser came back with.
    QString message(const QString &reason) const;

signals:
    void busyChanged(bool busy);

private:
    Task<void> run();
    void ended(const QString &reason);
    // Cancellations end silently; everything else leaves a message.
    void failed(const std::exception_ptr &error);
    void setBusy(bool busy);

    BrowserSignIn::Provider m_provider;
    LibraryModel &m_model;
    const SignInEnvironment &m_environment;
    Message m_message;
    bool m_busy = false;
};

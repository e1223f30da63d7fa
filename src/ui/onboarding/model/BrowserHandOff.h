#pragma once

#include "api/BrowserSignIn.h"
#include "sync/Task.h"
#include "ui/onboarding/model/SignInEnvironment.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <exception>
#include <functional>
#include <optional>

class SyncEngine;

// One provider's browser sign-in, without widgets: a proof-key hand-off through the sync
// engine and the browser, and the message a failure leaves on the form's message line. The
// hand-off belongs to the model, not to this object: it runs on when the window that started
// it closes, and what it comes to reaches this object only while it lives.
// Main thread only.
class BrowserHandOff : public QObject
{
    Q_OBJECT

public:
    using Message = std::function<void(const std::optional<QString> &message)>;

    BrowserHandOff(BrowserSignIn::Provider provider, SyncEngine *sync,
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
    static QString name(BrowserSignIn::Provider provider);
    // The message for a reason the browser came back with.
    static QString message(BrowserSignIn::Provider provider, const QString &reason);
    QString message(const QString &reason) const { return message(m_provider, reason); }

signals:
    void busyChanged(bool busy);
    // The browser came back to the application: whoever shows the sign-in comes to the front.
    void browserReturned();

private:
    using OpenInBrowser = std::function<QFuture<QString>(const QUrl &page)>;

    // Bound to the engine: it ends with the application, not with this object.
    static Task<void> run(SyncEngine *sync, QPointer<BrowserHandOff> self,
                          BrowserSignIn::Provider provider, OpenInBrowser openInBrowser);
    // The message for a refusal the browser came back with; none when the user said no.
    static std::optional<QString> ended(BrowserSignIn::Provider provider, const QString &reason);
    // None for a cancellation; a message for everything else.
    static std::optional<QString> failed(BrowserSignIn::Provider provider,
                                         const std::exception_ptr &error);
    void finish(const std::optional<QString> &message, bool signedIn);
    void setBusy(bool busy);

    BrowserSignIn::Provider m_provider;
    SyncEngine *m_sync;
    const SignInEnvironment &m_environment;
    Message m_message;
    bool m_busy = false;
};

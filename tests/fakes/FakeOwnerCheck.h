#pragma once

#include "platform/OwnerCheck.h"

#include <QList>
#include <QObject>
#include <QPointer>

// An owner check that answers from a script, in order, on the next turn of the event loop;
// with the script used up it holds the check until the test answers it.
class FakeOwnerCheck final : public OwnerCheck
{
public:
    QList<Answer> script;
    int checks = 0;
    QString accountName = QStringLiteral("ada");

    QString account() const override { return accountName; }

    void check(CredentialPrompt &, QObject *context, Done done) override
    {
        ++checks;
        m_context = context;
        m_done = std::move(done);
        if (!script.isEmpty())
            answer(script.takeFirst());
    }

    bool holding() const { return bool(m_done); }

    // Answers the held check, unless its context is gone.
    void answer(Answer given)
    {
        Done done = std::exchange(m_done, nullptr);
        if (!m_context || !done)
            return;
        QMetaObject::invokeMethod(
            m_context.data(), [done, given] { done(given); }, Qt::QueuedConnection);
    }

private:
    QPointer<QObject> m_context;
    Done m_done;
};

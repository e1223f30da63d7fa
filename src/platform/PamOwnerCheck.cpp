/*
 * Checks the account's password with PAM on a detached thread, while the questions PAM asks are
 * shown by the prompt on the main thread. A shared Session carries the traffic between the two
 * threads. converse posts each question through it and blocks on its condition variable until a
 * reply arrives or the session is dropped. authenticate then posts the result back, where answer
 * calls done once. Dropping, whether by cancel, by the answer or by the context's destruction,
 * wakes a blocked conversation and stops further posting.
 */
#include "platform/PamOwnerCheck.h"

#include "platform/CredentialPrompt.h"
#include "platform/PlatformLog.h"

#include <QByteArray>
#include <QPointer>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <pwd.h>
#include <security/pam_appl.h>
#include <string.h>
#include <thread>
#include <unistd.h>

namespace {

using Answer = OwnerCheck::Answer;

// explicit_bzero overwrites the secret in a way the compiler cannot remove, before the buffer is
// released.
void wipe(QByteArray &bytes)
{
    explicit_bzero(bytes.data(), size_t(bytes.size()));
    bytes.clear();
}

void wipe(QString &text)
{
    explicit_bzero(text.data(), size_t(text.size()) * sizeof(QChar));
    text.clear();
}

std::optional<QString> realUserName()
{
    // sysconf returns -1 when there is no fixed bound, and 16384 bytes is used then.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    QByteArray buffer(bufferSize > 0 ? bufferSize : 16384, '\0');
    passwd entry{};
    passwd *found = nullptr;
    // Looks up the real user id; an error or a missing entry gives no name.
    if (getpwuid_r(getuid(), &entry, buffer.data(), size_t(buffer.size()), &found) != 0 || !found)
        return std::nullopt;
    return QString::fromLocal8Bit(found->pw_name);
}

// What the PAM thread and the main thread share for one check.
struct Session
{
    std::mutex mutex;
    std::condition_variable replied;
    // Set on the main thread only.
    QPointer<QObject> context;
    CredentialPrompt *prompt = nullptr;
    OwnerCheck::Done done;
    bool answered = false;
    // Guarded by the mutex.
    bool dropped = false;
    bool waiting = false;
    // Empty while a question waits; it holds the typed text once the prompt's callback stores it
    // under the mutex.
    std::optional<std::optional<QString>> reply;

    // Runs an action on the main thread while the check is still wanted.
    template<typename Action> bool post(Action action)
    {
        std::lock_guard lock(mutex);
        if (dropped || !context)
            return false;
        // The check and the queueing happen under one lock, so a drop on the main thread cannot
        // slip between them. The action runs on the context's thread.
        return QMetaObject::invokeMethod(context.data(), std::move(action), Qt::QueuedConnection);
    }

    // Main thread. A module asking after a cancel gets no prompt: the check has answered.
    void answer(Answer result)
    {
        if (answered)
            return;
        answered = true;
        // Dropping before close and before done wakes a conversation still waiting, which then
        // fails with PAM_CONV_ERR.
        drop();
        prompt->close();
        // done is moved out first, so the session keeps no callback once it has run.
        OwnerCheck::Done call = std::move(done);
        call(result);
    }

    // Main thread: nothing more is asked or answered.
    void drop()
    {
        std::lock_guard lock(mutex);
        dropped = true;
        replied.notify_all();
    }
};

// One conversation turn: notices are gathered, each question waits for the prompt.
int converse(int count, const pam_message **messages, pam_response **responses, void *data)
{
    // data is the address of authenticate's shared_ptr, valid while pam_authenticate runs. The
    // copy lets the posted lambdas keep the session alive.
    auto *session = static_cast<std::shared_ptr<Session> *>(data)->get();
    std::shared_ptr<Session> shared = *static_cast<std::shared_ptr<Session> *>(data);
    if (count <= 0)
        return PAM_CONV_ERR;
    // calloc leaves every resp null, so fail frees only the answers already filled.
    auto *answers = static_cast<pam_response *>(calloc(size_t(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    const auto fail = [&](int code) {
        for (int i = 0; i < count; ++i) {
            if (answers[i].resp) {
                explicit_bzero(answers[i].resp, strlen(answers[i].resp));
                free(answers[i].resp);
            }
        }
        free(answers);
        return code;
    };
    QStringList notices;
    for (int i = 0; i < count; ++i) {
        const pam_message *message = messages[i];
        const QString text = QString::fromLocal8Bit(message->msg ? message->msg : "");
        // Error and info texts are held back and shown with the next question. For example, an
        // info line followed by a password prompt becomes one Question with one notice.
        if (message->msg_style == PAM_ERROR_MSG || message->msg_style == PAM_TEXT_INFO) {
            notices.append(text);
            continue;
        }
        if (message->msg_style != PAM_PROMPT_ECHO_OFF && message->msg_style != PAM_PROMPT_ECHO_ON)
            return fail(PAM_CONV_ERR);
        CredentialPrompt::Question question{notices, text,
                                            message->msg_style == PAM_PROMPT_ECHO_ON};
        notices.clear();
        {
            std::lock_guard lock(session->mutex);
            // Clears any earlier reply, so this wait takes only the answer to this question.
            session->reply.reset();
        }
        const bool asked = session->post([shared, question] {
            shared->prompt->ask(question, [shared](std::optional<QString> typed) {
                // Cancel answers at once, and drops the session before the module learns of
                // it, so that a module asking again finds nobody to ask.
                if (!typed) {
                    shared->answer(Answer::Denied);
                    return;
                }
                {
                    std::lock_guard lock(shared->mutex);
                    shared->reply = typed;
                    shared->replied.notify_all();
                }
                wipe(*typed);
            });
        });
        if (!asked)
            return fail(PAM_CONV_ERR);
        std::unique_lock lock(session->mutex);
        session->replied.wait(lock, [session] { return session->dropped || session->reply; });
        if (session->dropped || !*session->reply)
            return fail(PAM_CONV_ERR);
        // The text is converted to bytes, the shared copy is wiped and reset, and the lock is
        // released before strdup. The module takes the response array once PAM_SUCCESS is
        // returned.
        QByteArray bytes = (*session->reply)->toLocal8Bit();
        wipe(**session->reply);
        session->reply.reset();
        lock.unlock();
        answers[i].resp = strdup(bytes.constData());
        wipe(bytes);
        if (!answers[i].resp)
            return fail(PAM_BUF_ERR);
    }
    *responses = answers;
    return PAM_SUCCESS;
}

// PAM_SUCCESS from a started handle grants. A handle that never started, or codes such as
// PAM_AUTHINFO_UNAVAIL and PAM_USER_UNKNOWN, mean the system could not check. Any other code, such
// as PAM_AUTH_ERR, is a denial.
Answer answerOf(int code, bool started)
{
    if (started && code == PAM_SUCCESS)
        return Answer::Granted;
    const bool unavailable = !started || code == PAM_ABORT || code == PAM_SERVICE_ERR ||
                             code == PAM_SYSTEM_ERR || code == PAM_AUTHINFO_UNAVAIL ||
                             code == PAM_USER_UNKNOWN;
    return unavailable ? Answer::Unavailable : Answer::Denied;
}

void authenticate(std::shared_ptr<Session> session, PamOwnerCheck::Settings settings)
{
    const QByteArray service = settings.service.toLocal8Bit();
    const QByteArray user = settings.user->toLocal8Bit();
    pam_conv conversation{converse, &session};
    pam_handle_t *handle = nullptr;
    int code = PAM_SUCCESS;
    if (settings.configurationFolder) {
        const QByteArray folder = settings.configurationFolder->toLocal8Bit();
        code = pam_start_confdir(service.constData(), user.constData(), &conversation,
                                 folder.constData(), &handle);
    } else {
        code = pam_start(service.constData(), user.constData(), &conversation, &handle);
    }
    const bool started = code == PAM_SUCCESS;
    QString reason;
    if (started) {
        code = pam_authenticate(handle, 0);
        // pam_strerror needs the handle, so the reason is read before pam_end frees it.
        reason = QString::fromLocal8Bit(pam_strerror(handle, code));
        pam_end(handle, code);
    }
    const Answer result = answerOf(code, started);
    if (result == Answer::Unavailable)
        qCWarning(platformLog) << "the owner check could not run:"
                               << (started ? reason : QStringLiteral("PAM did not start"));
    // If the check was dropped or the context is gone, the result is discarded.
    session->post([session, result] { session->answer(result); });
}

} // namespace

PamOwnerCheck::PamOwnerCheck()
    : PamOwnerCheck(Settings{})
{}

PamOwnerCheck::PamOwnerCheck(Settings settings)
    : m_settings(std::move(settings))
{}

QString PamOwnerCheck::account() const
{
    if (m_settings.user)
        return *m_settings.user;
    return realUserName().value_or(QString());
}

void PamOwnerCheck::check(CredentialPrompt &prompt, QObject *context, Done done)
{
    auto session = std::make_shared<Session>();
    session->context = context;
    session->prompt = &prompt;
    session->done = std::move(done);
    // The lambda has no receiver, so it runs as the context dies and wakes a conversation still
    // blocked.
    QObject::connect(context, &QObject::destroyed, [session] { session->drop(); });

    Settings settings = m_settings;
    if (!settings.user) {
        if (std::optional<QString> name = realUserName())
            settings.user.emplace(std::move(*name));
    }
    if (!settings.user) {
        qCWarning(platformLog) << "the owner check could not run: no name for this user";
        // Queued even here, so done is never called from inside check.
        QMetaObject::invokeMethod(
            context, [session] { session->answer(Answer::Unavailable); }, Qt::QueuedConnection);
        return;
    }
    // Never joined: quitting does not wait for a PAM call that is still blocked.
    std::thread(authenticate, session, std::move(settings)).detach();
}

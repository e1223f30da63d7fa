/*
 * Runs PamOwnerCheck against PAM stacks written into a temporary folder, with a scripted prompt in
 * place of the user. In the main stack a shell script checks the typed password; on a match
 * pam_deny is skipped and pam_permit grants, otherwise pam_deny refuses. Other stacks end with a
 * script that creates a file, so a test can wait until the stack has run to the end. It then
 * checks that an answer came only once, or never when its context object is gone. A service with
 * no file must give Unavailable without asking anything.
 */
#include "platform/PamOwnerCheck.h"

#include "common/Eventually.h"
#include "platform/CredentialPrompt.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Answer = OwnerCheck::Answer;

// Types what it is told, or cancels; records what it was asked.
class TypingPrompt final : public CredentialPrompt
{
public:
    // An empty value makes every question come back as cancelled.
    explicit TypingPrompt(std::optional<QString> typed)
        : m_typed(std::move(typed))
    {}

    void ask(const Question &question, Reply reply) override
    {
        questions.append(question);
        // The reply is given at once, inside ask.
        reply(m_typed);
    }
    // Counted rather than flagged, since tests only require that close happened at least once.
    void close() override { ++closed; }

    QList<Question> questions;
    int closed = 0;

private:
    std::optional<QString> m_typed;
};

// A PAM configuration of its own: a script checks the typed password, pam_deny refuses
// everything else and pam_permit lets the right one through.
class PamOwnerCheckTest : public testing::Test
{
protected:
    static constexpr auto service = "quillmoor-owner";

    PamOwnerCheckTest()
    {
        const QString script = folder.filePath(QStringLiteral("check.sh"));
        // The script strips NUL bytes from what PAM writes to its input, reads one line and
        // succeeds only if that line is exactly the right password.
        write(script,
              "#!/bin/sh\ntr -d '\\000' | { read -r typed; [ \"$typed\" = \"right horse\" ]; }\n");
        // PAM runs the script, so it must be executable.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // success=1 skips the next line, pam_deny, on a match; any other result is ignored, and
        // the requisite pam_deny then ends the stack in failure.
        write(folder.filePath(QString::fromLatin1(service)),
              QStringLiteral("auth [success=1 default=ignore] pam_exec.so quiet expose_authtok %1\n"
                             "auth requisite pam_deny.so\n"
                             "auth required pam_permit.so\n")
                  .arg(script)
                  .toUtf8());
    }

    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A script that leaves the file behind when PAM runs it, for a stack's last line.
    QString marker(const QString &left)
    {
        const QString script = folder.filePath(QStringLiteral("mark.sh"));
        write(script, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(left).toUtf8());
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }

    std::optional<Answer> run(CredentialPrompt &prompt, const char *serviceName = service)
    {
        // configurationFolder points PAM at this folder, so the service file written here is the
        // one used.
        PamOwnerCheck check({.service = QString::fromLatin1(serviceName),
                             .configurationFolder = folder.path(),
                             .user = QStringLiteral("ada")});
        QObject context;
        std::optional<Answer> answer;
        // The context lives until run returns, which happens after the answer arrives or ten
        // seconds pass.
        check.check(prompt, &context, [&answer](Answer given) { answer = given; });
        EXPECT_TRUE(eventually([&] { return answer.has_value(); }, 10'000));
        return answer;
    }

    QTemporaryDir folder;
};

TEST_F(PamOwnerCheckTest, RightPasswordIsGranted)
{
    TypingPrompt prompt(QStringLiteral("right horse"));
    EXPECT_EQ(run(prompt), Answer::Granted);
    ASSERT_EQ(prompt.questions.size(), 1);
    // A password question is asked without echo.
    EXPECT_FALSE(prompt.questions.first().echo);
    EXPECT_GE(prompt.closed, 1);
}

TEST_F(PamOwnerCheckTest, WrongPasswordIsDenied)
{
    TypingPrompt prompt(QStringLiteral("wrong horse"));
    EXPECT_EQ(run(prompt), Answer::Denied);
}

TEST_F(PamOwnerCheckTest, CancelIsDeniedAtOnce)
{
    TypingPrompt prompt(std::nullopt);
    EXPECT_EQ(run(prompt), Answer::Denied);
}

// A stack that would ask a second time after a cancel: the check has answered by then, so
// nothing more reaches the prompt, though the context is still there.
TEST_F(PamOwnerCheckTest, NothingIsAskedOnceTheCheckHasAnswered)
{
    const QString script = folder.filePath(QStringLiteral("check.sh"));
    const QString ended = folder.filePath(QStringLiteral("ended"));
    // Every line is optional, and the marker script runs after both password lines and before
    // pam_deny.
    write(folder.filePath(QStringLiteral("quillmoor-twice")),
          QStringLiteral("auth optional pam_exec.so quiet expose_authtok %1\n"
                         "auth optional pam_exec.so quiet expose_authtok %1\n"
                         "auth optional pam_exec.so quiet %2\n"
                         "auth requisite pam_deny.so\n")
              .arg(script, marker(ended))
              .toUtf8());
    TypingPrompt prompt(std::nullopt);
    PamOwnerCheck check({.service = QStringLiteral("quillmoor-twice"),
                         .configurationFolder = folder.path(),
                         .user = QStringLiteral("ada")});
    QObject context;
    QList<Answer> answers;
    check.check(prompt, &context, [&answers](Answer given) { answers.append(given); });
    // Waiting for the marker, not for the answer, makes sure the whole stack, including the second
    // password line, has run before anything is counted.
    ASSERT_TRUE(eventually([&] { return QFile::exists(ended); }, 10'000));
    // Exactly one Denied arrives, even though the stack carried on afterwards.
    EXPECT_EQ(answers, QList<Answer>{Answer::Denied});
    EXPECT_EQ(prompt.questions.size(), 1);
}

TEST_F(PamOwnerCheckTest, MissingServiceIsUnavailable)
{
    TypingPrompt prompt(QStringLiteral("right horse"));
    // The folder has no file for this service, so no question reaches the prompt.
    EXPECT_EQ(run(prompt, "no-such-service"), Answer::Unavailable);
    EXPECT_TRUE(prompt.questions.isEmpty());
}

TEST_F(PamOwnerCheckTest, AnswerForAGoneContextIsDropped)
{
    const QString ended = folder.filePath(QStringLiteral("ended"));
    write(folder.filePath(QStringLiteral("quillmoor-marked")),
          QStringLiteral("auth required pam_permit.so\nauth optional pam_exec.so quiet %1\n")
              .arg(marker(ended))
              .toUtf8());
    TypingPrompt prompt(QStringLiteral("right horse"));
    PamOwnerCheck check({.service = QStringLiteral("quillmoor-marked"),
                         .configurationFolder = folder.path(),
                         .user = QStringLiteral("ada")});
    bool answered = false;
    {
        QObject context;
        // The context is destroyed at the end of this block, before the stack can answer.
        check.check(prompt, &context, [&answered](Answer) { answered = true; });
    }
    // Its stack has run to the end; the answer of a check asked after that comes after it.
    ASSERT_TRUE(eventually([&] { return QFile::exists(ended); }, 10'000));
    TypingPrompt later(QStringLiteral("right horse"));
    EXPECT_EQ(run(later), Answer::Granted);
    // The callback tied to the destroyed context never ran.
    EXPECT_FALSE(answered);
}

} // namespace

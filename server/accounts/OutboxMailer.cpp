/*
 * Sends mail by writing each message as a small RFC 822-style text file, named after the clock's
 * time plus random bytes, into the configured folder.
 */
#include "server/accounts/OutboxMailer.h"

#include "base/SecureRandom.h"
#include "server/core/Secrets.h"

#include <QDir>
#include <QSaveFile>

OutboxMailer::OutboxMailer(QString folder, ServerClock clock)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
{}

bool OutboxMailer::send(const MailMessage &message)
{
    // The folder and any missing parents are created on each send; if that fails, nothing is
    // written and false is returned.
    if (!QDir().mkpath(m_folder))
        return false;
    // The clock time down to milliseconds keeps the files in send order, and six random bytes make
    // a clash between two messages in the same millisecond unlikely.
    const QString name = QStringLiteral("%1-%2.eml")
                             .arg(m_clock().toString(QStringLiteral("yyyyMMddTHHmmsszzz")),
                                  Secrets::base64Url(SecureRandom::bytes(6)));
    // QSaveFile writes to a temporary file and moves it into place only on commit, so a reader of
    // the folder never sees a half-written message.
    QSaveFile file(QDir(m_folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Owner-only permissions are set at once, before any of the message is written.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString text = QStringLiteral("To: %1\r\nSubject: %2\r\n"
                                        "Content-Type: text/plain; charset=utf-8\r\n\r\n%3")
                             .arg(message.to, message.subject, message.body);
    file.write(text.toUtf8());
    // The result of commit is the result of send, so a failed write or rename reports false.
    return file.commit();
}

/*
 * Makes and checks accounts on the loopback server through APIClient. signInByEmail ensures a
 * session, asks for a code and verifies it, in that order, reading the code from the message files
 * in the server's outbox.
 */
#include "e2e/ServerAccount.h"

#include "api/APIClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

QString mailedCode(const ServerProcess &server, const QString &address)
{
    const QDir outbox(server.outboxFolder());
    static const QRegularExpression code(QStringLiteral(R"(code is (\d{6})\.)"));
    // Names are walked in reverse order, so the first message to the address gives the newest
    // code. A matching message without a six-digit code yields an empty string.
    for (const QString &name : outbox.entryList(QDir::Files, QDir::Name | QDir::Reversed)) {
        QFile file(outbox.filePath(name));
        const QString message =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        if (message.contains(QStringLiteral("To: ") + address))
            return code.match(message).captured(1);
    }
    return {};
}

bool signInByEmail(const ServerProcess &server, const ClientEnvironment &environment,
                   const QString &address)
{
    const APIClient client(server.baseUrl(), environment);
    // The && chain stops at the first unanswered call, so the outbox is only read after sendCode
    // was answered.
    return answered(client.ensureSession()) && answered(client.sendCode(address)) &&
           answered(client.verifyCode(address, mailedCode(server, address)));
}

std::optional<QString> signedInEmail(const ServerProcess &server,
                                     const ClientEnvironment &environment)
{
    QFuture<AccountInfo> account = APIClient(server.baseUrl(), environment).account();
    if (!answered(account))
        return std::nullopt;
    return account.result().email;
}

/*
 * Base fixture for tests against the real server program. SetUp starts a ServerProcess with the
 * arguments and launcher a subclass may supply, then points an HttpProbe at it. The helpers use
 * http to sign in anonymously or by mailed code, build wire clips, push them and page through
 * pulls. The server stays reachable for its folders and output. Every helper needs SetUp to have
 * run first.
 */
#pragma once

#include "HttpProbe.h"
#include "ServerProcess.h"
#include "common/Eventually.h"
#include "common/QtPrinters.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRegularExpression>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// A test against the real server: it starts the program with the arguments the test asks
// for and talks to it over HTTP on loopback.
class ServerTest : public testing::Test
{
protected:
    // Subclasses override these two to add server switches or to run the server under another
    // program. Both are read once, in SetUp.
    virtual QStringList serverArguments() const { return {}; }
    virtual QStringList serverLauncher() const { return {}; }

    void SetUp() override
    {
        server = std::make_unique<ServerProcess>(serverArguments(), serverLauncher());
        // A failed start ends the test here and prints what the server wrote to its error stream;
        // http is then never made.
        ASSERT_TRUE(server->isRunning()) << server->errors().toStdString();
        http = std::make_unique<HttpProbe>(server->baseUrl());
    }

    QString anonymousToken()
    {
        const HttpProbe::Reply reply = http->post("/api/auth/sign-in/anonymous", QByteArray("{}"));
        EXPECT_EQ(reply.status, 200);
        // The token comes from the set-auth-token header. A failed sign-in records a failure and
        // still returns whatever the header holds, possibly an empty string.
        return QString::fromLatin1(reply.header("set-auth-token"));
    }

    // A wire clip as a device pushes it; extra keys are added or replace the defaults.
    static QJsonObject wireClip(const QString &id, const QString &text, const QDateTime &updatedAt,
                                const QJsonObject &extra = {})
    {
        // The content hash is "hash-" plus the first 8 characters of the text, so "notes on a
        // kestrel" gives "hash-notes on". Two texts that share their first 8 characters share a
        // hash.
        QJsonObject clip{{"id", id},
                         {"createdAt", QStringLiteral("2026-03-01T09:00:00.000Z")},
                         {"updatedAt", updatedAt.toUTC().toString(Qt::ISODateWithMs)},
                         {"kind", "text"},
                         {"text", text},
                         {"contentHash", QStringLiteral("hash-") + text.left(8)},
                         {"pinned", false},
                         {"copyCount", 1}};
        // insert replaces a key that is already there, so extra can both add keys and override the
        // defaults.
        for (auto entry = extra.begin(); entry != extra.end(); ++entry)
            clip.insert(entry.key(), entry.value());
        return clip;
    }

    static QString newId() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

    static QDateTime at(int minute)
    {
        // The minute must be 0 to 59 for a valid time. Tests pass small minutes to order clips by
        // updatedAt.
        return QDateTime(QDate(2026, 3, 1), QTime(10, minute), Qt::UTC);
    }

    HttpProbe::Reply push(const QString &token, const QJsonArray &clips)
    {
        return http->post("/api/sync/push", QJsonObject{{"clips", clips}}, token);
    }

    // Every clip from the cursor on, page by page, keyed by identifier (the latest wins).
    QHash<QString, QJsonObject> pullAll(const QString &token, qint64 since = 0)
    {
        QHash<QString, QJsonObject> clips;
        // The cap of 1000 pages ends the loop even if the server keeps answering "more". Each
        // page's cursor becomes the next since, and a later copy of a clip overwrites an earlier
        // one.
        for (int page = 0; page < 1000; ++page) {
            const HttpProbe::Reply reply =
                http->get(QStringLiteral("/api/sync/pull?since=%1").arg(since), token);
            EXPECT_EQ(reply.status, 200);
            const QJsonObject body = reply.json();
            for (const QJsonValue &clip : body.value("clips").toArray())
                clips.insert(clip.toObject().value("id").toString(), clip.toObject());
            since = body.value("cursor").toInteger();
            if (!body.value("more").toBool())
                break;
        }
        return clips;
    }

    // The code of the newest message in the outbox for the address.
    QString mailedCode(const QString &address)
    {
        QDir outbox(server->outboxFolder());
        // Names are taken in reverse order, so the newest message is taken to be the last-named
        // one.
        const QStringList names = outbox.entryList(QDir::Files, QDir::Name | QDir::Reversed);
        static const QRegularExpression code(QStringLiteral(R"(code is (\d{6})\.)"));
        for (const QString &name : names) {
            QFile file(outbox.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString message = QString::fromUtf8(file.readAll());
            // The first message naming the address supplies the code: six digits after "code is"
            // and before a period. When no message matches, the result is an empty string.
            if (message.contains(QStringLiteral("To: ") + address))
                return code.match(message).captured(1);
        }
        return {};
    }

    // Signs the session behind the token in by e-mail code; gives the new token.
    QString signInByEmail(const QString &token, const QString &address)
    {
        const HttpProbe::Reply sent =
            http->post("/api/auth/email-otp/send-verification-otp",
                       QJsonObject{{"email", address}, {"type", "sign-in"}}, token);
        EXPECT_EQ(sent.status, 200) << sent.body.toStdString();
        const HttpProbe::Reply verified =
            http->post("/api/auth/sign-in/email-otp",
                       QJsonObject{{"email", address}, {"otp", mailedCode(address)}}, token);
        EXPECT_EQ(verified.status, 200) << verified.body.toStdString();
        return QString::fromLatin1(verified.header("set-auth-token"));
    }

    QJsonObject account(const QString &token) { return http->get("/api/account", token).json(); }

    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<HttpProbe> http;
};

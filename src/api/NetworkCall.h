#pragma once

#include "api/APIClient.h"
#include "api/JsonFields.h"
#include "api/OutgoingRequest.h"
#include "api/ReplyReader.h"
#include "api/SyncError.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

// The machinery of the client's calls: sending on the calling thread's session and turning
// the finished reply into a future. Internal to the client.
namespace NetworkCall {

// A reply as the calls look at it.
struct Answer
{
    int status = 0; // 0 when the answer was not HTTP
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    bool succeeded() const { return status >= 200 && status <= 299; }
    // Header names compare without regard to letter case.
    std::optional<QByteArray> header(const QByteArray &name) const;
};

// Throws TransportError for the network's own failures and for a call the reader ended (past
// its deadline or its size cap); an HTTP status outside 2xx is an answer, not a failure.
Answer read(QNetworkReply &reply, ReplyReader &reader);

QNetworkReply *transmit(const OutgoingRequest &request);

QByteArray compact(const QJsonObject &object);

// Sends the request and settles the future with what `interpret` makes of the answer, or
// with the exception it (or the transport) throws. Cancelling the future aborts the request.
template<typename T, typename Interpret>
QFuture<T> start(const OutgoingRequest &request, Interpret interpret)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    QNetworkReply *reply = transmit(request);
    auto *reader = new ReplyReader(reply, request.deadline, request.answerCap);
    auto *caller = new QFutureWatcher<T>(reply);
    QObject::connect(caller, &QFutureWatcherBase::canceled, reply, [reply] {
        if (!reply->isFinished())
            reply->abort();
    });
    caller->setFuture(future);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, reader, promise, interpret] {
        reply->deleteLater();
        try {
            if constexpr (std::is_void_v<T>)
                interpret(read(*reply, *reader));
            else
                promise->addResult(interpret(read(*reply, *reader)));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

template<typename T> QFuture<T> failed(const std::exception_ptr &error)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(error);
    promise.finish();
    return promise.future();
}

// The outcome of `sent` becomes the promise's; the watcher of the promise's caller goes with it.
template<typename T>
void forward(const QFuture<T> &sent, const std::shared_ptr<QPromise<T>> &promise, QObject *caller,
             QObject *context)
{
    auto *answer = new QFutureWatcher<T>(context);
    QObject::connect(answer, &QFutureWatcherBase::finished, context, [answer, promise, caller] {
        answer->deleteLater();
        caller->deleteLater();
        QFuture<T> done = answer->future();
        try {
            if constexpr (!std::is_void_v<T>) {
                if (done.resultCount() > 0)
                    promise->addResult(done.result());
            }
            done.waitForFinished();
            if (done.isCanceled())
                promise->future().cancel();
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    answer->setFuture(sent);
}

// Sends with the token once `reading`, which runs on another thread, has it: `send` runs on
// the calling thread, whose event loop `context` lives in. No token: SyncError::noToken(),
// and nothing is sent. Cancelling the future cancels the call, also before it is sent.
template<typename T>
QFuture<T> afterToken(const QFuture<std::optional<QString>> &reading, QObject *context,
                      std::function<QFuture<T>(const QString &token)> send)
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    auto sent = std::make_shared<QFuture<T>>();
    auto *caller = new QFutureWatcher<T>(context);
    QObject::connect(caller, &QFutureWatcherBase::canceled, context, [sent] { sent->cancel(); });
    caller->setFuture(promise->future());
    auto *token = new QFutureWatcher<std::optional<QString>>(context);
    QObject::connect(token, &QFutureWatcherBase::finished, context,
                     [token, promise, sent, caller, context, send = std::move(send)] {
                         token->deleteLater();
                         try {
                             if (!promise->isCanceled()) {
                                 const std::optional<QString> value = token->result();
                                 if (!value)
                                     throw SyncError::noToken();
                                 *sent = send(*value);
                                 forward(*sent, promise, caller, context);
                                 return;
                             }
                         } catch (...) {
                             promise->setException(std::current_exception());
                         }
                         caller->deleteLater();
                         promise->finish();
                     });
    token->setFuture(reading);
    return promise->future();
}

template<typename Future> struct FutureResult;
template<typename T> struct FutureResult<QFuture<T>>
{
    using Type = T;
};

// Runs `make`, which builds and sends; what it throws before anything is sent (a missing
// token, a refused identifier) ends in the future like any later failure.
template<typename Make> auto guarded(Make make) -> decltype(make())
{
    using Future = decltype(make());
    using T = typename FutureResult<Future>::Type;
    try {
        return make();
    } catch (...) {
        return failed<T>(std::current_exception());
    }
}

// The generic send: a 2xx answer is decoded from JSON; any other status is a SyncError with
// the first 300 bytes of the body.
template<typename Decode> auto decoded(const OutgoingRequest &request, Decode decode)
{
    using T = std::invoke_result_t<Decode, const QJsonValue &>;
    return start<T>(request, [decode](const Answer &answer) -> T {
        if (!answer.succeeded())
            throw SyncError::http(answer.status,
                                  SyncError::bodyPrefix(answer.body, SyncError::longPrefix));
        return decode(JsonFields::parse(answer.body));
    });
}

} // namespace NetworkCall

template<typename Send> auto APIClient::authorized(Send send) const
{
    using Future = std::invoke_result_t<Send, const APIClient &, const QString &>;
    using T = typename NetworkCall::FutureResult<Future>::Type;
    return NetworkCall::afterToken<T>(
        m_tokens.readElsewhere(), makeSession(),
        [client = *this, send = std::move(send)](const QString &token) {
            return NetworkCall::guarded([&] { return send(client, token); });
        });
}

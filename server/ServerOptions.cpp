/*
 * Turns the command line into a ServerOptions value, or returns nothing with *error holding a
 * message or the help text. Each option is declared with a default taken from a
 * default-constructed set of transport, fetch-slot or storage limits, so that an option left unset
 * writes those same defaults back. The parsed values are then checked in groups, each group
 * failing with one message that names its options, and copied into the options, with MiB counts
 * scaled to bytes. The disk reserve alone has no default text and is copied only when given.
 */
#include "server/ServerOptions.h"

#include "server/core/ServerSchema.h"

#include <QCommandLineParser>
#include <QDir>

#include <algorithm>
#include <limits>

namespace {

// One MiB; counts given in MiB are widened to qint64 before they are multiplied by it, because
// 2048 MiB is already 2147483648 bytes, past the range of int.
constexpr qint64 optionMiB = 1024 * 1024;

// toInt fails on empty text or text that is not a whole number, and then the result is
// std::nullopt, as it is below the minimum. A minimum of 0 admits zero and 1 does not: "0" with
// minimum 1 gives std::nullopt, and "-3" with minimum 0 does too.
std::optional<int> positiveNumber(const QString &text, int minimum)
{
    bool valid = false;
    const int number = text.toInt(&valid);
    return valid && number >= minimum ? std::optional(number) : std::nullopt;
}

} // namespace

std::optional<ServerOptions> ServerOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "The Quillmoor sync server.\n\n"
        "A connection keeps its place by progress: once its peer has sent or taken less than a "
        "MiB per body time per MiB over the grace time (idle, a head not yet whole, a body that "
        "trickles, an answer it does not take), it may be closed, with a reset, to make room for "
        "a new connection at a cap, from the IPv6 /48 (or IPv4 address) holding most, then the "
        "address holding most. A body arriving at its pace and a request waiting for a worker "
        "or on one keep their place; no further request of a connection is read while its "
        "answer waits unsent.\n\n"
        "The workers take turns across addresses and /48s: a request of an address with nothing "
        "running goes first, then of the one that has had least of the workers; large answers "
        "are built on half the workers at most, and stop once their peer has gone.\n\n"
        "Totals, each shared per address (an IPv6 /64) and per account, a /48 holding a quarter "
        "at most, so that 32 addresses fill none of them: request bodies (past 64 KiB on disk "
        "in DATA/spool) and unread answers above 64 KiB (on disk), connections and change-notice "
        "WebSockets as set below; 128 article fetches at once, 2 per address and per account. "
        "The kernel holds at most 128 KiB unsent for each connection.\n\n"
        "An article lookup that finds every fetch slot held waits for one, 4 s at most; "
        "meanwhile the fetch of the page sending least, under 16 KiB a second over its first 2 s "
        "or more, gives its slot up and is answered as a page without readable text."));
    // Adds the help option that is tested by name after parsing.
    parser.addHelpOption();
    // By default the server listens on loopback with port 0, so the system picks a free port,
    // which listen() then returns.
    const QCommandLineOption listen(QStringLiteral("listen"),
                                    QStringLiteral("Address and port to listen on (port 0: any)."),
                                    QStringLiteral("host:port"), QStringLiteral("127.0.0.1:0"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder of the database and diagnostics."),
                                  QStringLiteral("dir"));
    const QCommandLineOption outbox(QStringLiteral("mail-outbox"),
                                    QStringLiteral("Folder that outgoing mail is written into."),
                                    QStringLiteral("dir"));
    const QCommandLineOption appleTokens(
        QStringLiteral("apple-test-tokens"),
        QStringLiteral("JSON table of identity tokens that Sign in with Apple accepts (tests)."),
        QStringLiteral("file"));
    const QCommandLineOption catalogue(QStringLiteral("catalogue"),
                                       QStringLiteral("JSON catalogue of skill repositories."),
                                       QStringLiteral("file"));
    const QCommandLineOption publicUrl(
        QStringLiteral("public-url"),
        QStringLiteral("Address under which browsers reach this server."), QStringLiteral("url"));
    // A flag without a value; only whether it is present is read.
    const QCommandLineOption devProvider(
        QStringLiteral("dev-provider"),
        QStringLiteral("Offer a development \"google\" provider that signs in at once."));
    const QCommandLineOption allowLoopback(
        QStringLiteral("fetch-allow-loopback"),
        QStringLiteral("Let the article reader fetch pages from loopback addresses (tests)."));
    // Defaults are given as text, because parser values are text, and are read back through
    // positiveNumber like any given value.
    const QCommandLineOption filerDelay(QStringLiteral("filer-delay"),
                                        QStringLiteral("Wait before filing pushed clips."),
                                        QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption pageSize(QStringLiteral("page-size"),
                                      QStringLiteral("Clips per pull page."),
                                      QStringLiteral("count"), QStringLiteral("500"));
    const QCommandLineOption codeSends(
        QStringLiteral("code-sends"),
        QStringLiteral("Sign-in codes one address may be sent per 15 minutes."),
        QStringLiteral("count"), QStringLiteral("5"));
    const QCommandLineOption anonymousSignIns(
        QStringLiteral("anonymous-sign-ins"),
        QStringLiteral("Anonymous sign-ins one address may make a minute."),
        QStringLiteral("count"), QStringLiteral("60"));
    // The help's defaults and the values used when an option is unset both come from this
    // default-constructed Limits, so changing its defaults changes both.
    const HttpListener::Limits transport;
    const QCommandLineOption maxConnections(
        QStringLiteral("max-connections"), QStringLiteral("Connections open at once."),
        QStringLiteral("count"), QString::number(transport.maxConnections));
    const QCommandLineOption maxPeerConnections(
        QStringLiteral("max-peer-connections"),
        QStringLiteral("Connections open at once from one address."), QStringLiteral("count"),
        QString::number(transport.maxPeerConnections));
    const QCommandLineOption maxSockets(
        QStringLiteral("max-sockets"),
        QStringLiteral("Change-notice WebSockets open at once (at most three quarters of the "
                       "connections)."),
        QStringLiteral("count"), QString::number(transport.maxSockets));
    const QCommandLineOption maxPeerSockets(
        QStringLiteral("max-peer-sockets"),
        QStringLiteral("Change-notice WebSockets open at once from one address."),
        QStringLiteral("count"), QString::number(transport.maxPeerSockets));
    const QCommandLineOption headTimeout(
        QStringLiteral("head-timeout"),
        QStringLiteral("Time a request line and its headers may take to arrive."),
        QStringLiteral("ms"), QString::number(transport.headTimeout.count()));
    const QCommandLineOption idleTimeout(
        QStringLiteral("idle-timeout"),
        QStringLiteral("Time a connection may stay idle between requests."), QStringLiteral("ms"),
        QString::number(transport.idleTimeout.count()));
    const QCommandLineOption bodyTime(
        QStringLiteral("body-time-per-mb"),
        QStringLiteral("Time a request body is given for each MiB it sends."), QStringLiteral("ms"),
        QString::number(transport.bodyTimePerMiB.count()));
    const QCommandLineOption stallTimeout(
        QStringLiteral("stall-timeout"),
        QStringLiteral("Time a request body may stop arriving before it is closed."),
        QStringLiteral("ms"), QString::number(transport.stallTimeout.count()));
    const QCommandLineOption progressGrace(
        QStringLiteral("progress-grace"),
        QStringLiteral("Time over which a connection whose peer sends or takes less than a MiB "
                       "per body time per MiB may be closed to make room for a new one."),
        QStringLiteral("ms"), QString::number(transport.progressGrace.count()));
    // Integer division: a default that is not a whole number of MiB is shown rounded down and,
    // when the option is unset, is written back rounded down, so a 1.5 MiB default shows as "1"
    // and becomes 1 MiB.
    const QCommandLineOption maxBuffered(
        QStringLiteral("max-buffered-mb"),
        QStringLiteral("Request bodies held at once, in all, in MiB (past their first 64 KiB on "
                       "disk, in the data folder)."),
        QStringLiteral("count"), QString::number(transport.maxBufferedBytes / optionMiB));
    const QCommandLineOption maxAnswers(
        QStringLiteral("max-answers-mb"),
        QStringLiteral("Answers not yet read by their peers, at once, in all, in MiB (on disk, "
                       "in the data folder)."),
        QStringLiteral("count"), QString::number(transport.maxAnswerBytes / optionMiB));
    const QCommandLineOption maxPeerBuffered(
        QStringLiteral("max-peer-buffered-mb"),
        QStringLiteral("Request bodies held at once for one address or account, in MiB (at "
                       "most an eighth of the whole)."),
        QStringLiteral("count"), QString::number(transport.maxPeerBufferedBytes / optionMiB));
    const QCommandLineOption maxPeerAnswers(
        QStringLiteral("max-peer-answers-mb"),
        QStringLiteral("Answers not yet read held for one address or account, in MiB (at most "
                       "an eighth of the whole)."),
        QStringLiteral("count"), QString::number(transport.maxPeerAnswerBytes / optionMiB));
    const QCommandLineOption socketTimeout(
        QStringLiteral("socket-timeout"),
        QStringLiteral("Time a WebSocket may leave a ping unanswered."), QStringLiteral("ms"),
        QString::number(transport.socketTimeout.count()));
    // The fetch total's default comes from FetchSlots::Limits; the per-site share is derived from
    // the total further on.
    const FetchSlots::Limits fetchSlots;
    const QCommandLineOption maxFetches(
        QStringLiteral("max-fetches"),
        QStringLiteral("Article pages fetched at once (a quarter for one /48 or IPv4 address)."),
        QStringLiteral("count"), QString::number(fetchSlots.total));
    // The storage bounds' defaults, shown in the help through .arg and used as the option
    // defaults.
    const StorageGuard::Limits storage;
    const QCommandLineOption accountStorage(
        QStringLiteral("account-storage-mb"),
        QStringLiteral("What one account may store (clips, pictures, articles, diagnostics, "
                       "install requests, rules), in MiB. Only growth is refused: a new or "
                       "growing clip comes back \"rejected\" with the reason \"over quota\", "
                       "a picture, a diagnostics payload or an install request is answered 413. "
                       "Default: %1.")
            .arg(storage.accountBytes / optionMiB),
        QStringLiteral("count"), QString::number(storage.accountBytes / optionMiB));
    const QCommandLineOption firstDayStorage(
        QStringLiteral("first-day-storage-mb"),
        QStringLiteral(
            "What the accounts one address (an IPv6 /64) made in the last day may "
            "store together, in MiB; refused as past an account's own bound. Default: %1.")
            .arg(storage.firstDayBytes / optionMiB),
        QStringLiteral("count"), QString::number(storage.firstDayBytes / optionMiB));
    // No default value: when unset, parser.value is empty and is not read at all. The help's
    // figures are computed by StorageGuard from the log size at checkpoint, its kept bytes, and
    // shareOf applied to an unbounded size, 1 GiB and 10 GiB.
    const QCommandLineOption diskReserve(
        QStringLiteral("disk-reserve-mb"),
        QStringLiteral(
            "Free space kept on the data folder's file system, in MiB, beyond what the "
            "write-ahead log may still take (its growth up to %1 MiB and the copy back of what "
            "it holds). New data is judged by what it adds as it is written. Under the reserve a "
            "push is answered 200: its deletions and the changes that do not grow are taken, "
            "and a growing clip is named in neither list, so that the device goes on to pull "
            "and sends it again later; a picture, a diagnostics payload or an install request "
            "is answered 503. Bodies set aside on disk may use the reserve but its last %2 MiB "
            "(half of it, when less), answers all but half of that. 0 keeps none. Default: a "
            "sixteenth of the "
            "file system, at most %3 MiB (%4 MiB of 1 GiB, %5 MiB of 10 GiB).")
            .arg(ServerSchema::logBytesAtCheckpoint / optionMiB)
            .arg(StorageGuard::lastKeptBytes / optionMiB)
            .arg(StorageGuard::shareOf(std::numeric_limits<qint64>::max()) / optionMiB)
            .arg(StorageGuard::shareOf(1024 * optionMiB) / optionMiB)
            .arg(StorageGuard::shareOf(10 * 1024 * optionMiB) / optionMiB),
        QStringLiteral("count"));
    const QCommandLineOption maxInstalls(
        QStringLiteral("max-install-requests"),
        QStringLiteral("Pending install requests one account may hold; beyond them 429. "
                       "Default: %1.")
            .arg(storage.maxInstallRequests),
        QStringLiteral("count"), QString::number(storage.maxInstallRequests));
    const QCommandLineOption maxRules(
        QStringLiteral("max-rules"),
        QStringLiteral("Filing rules one account may hold; a new one replaces the oldest. "
                       "Default: %1.")
            .arg(storage.maxSiteRules),
        QStringLiteral("count"), QString::number(storage.maxSiteRules));
    // An option is only recognised by the parser once it is in this list.
    parser.addOptions({listen,         data,
                       outbox,         appleTokens,
                       catalogue,      publicUrl,
                       devProvider,    allowLoopback,
                       filerDelay,     pageSize,
                       codeSends,      anonymousSignIns,
                       maxConnections, maxPeerConnections,
                       maxSockets,     maxPeerSockets,
                       headTimeout,    idleTimeout,
                       bodyTime,       stallTimeout,
                       progressGrace,  maxBuffered,
                       maxAnswers,     maxPeerBuffered,
                       maxPeerAnswers, socketTimeout,
                       accountStorage, firstDayStorage,
                       diskReserve,    maxInstalls,
                       maxRules,       maxFetches});
    // parse, unlike process, returns on an unknown option or a missing value with the reason in
    // errorText instead of ending the program.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // Help is handed back as the error text with no options, so the caller prints it and does not
    // start.
    if (parser.isSet(QStringLiteral("help"))) {
        *error = parser.helpText();
        return std::nullopt;
    }

    ServerOptions options;
    const QString listenText = parser.value(listen);
    // The last colon separates the port, so an IPv6 host keeps its own colons: "[::1]:8080" splits
    // at index 5 into "[::1]" and "8080", and the brackets are stripped to leave "::1".
    const qsizetype colon = listenText.lastIndexOf(u':');
    // colon > 0 demands a non-empty host; with no colon or a leading one the port is -1 and is
    // refused below. Port 0 is allowed.
    const int port = colon > 0 ? positiveNumber(listenText.mid(colon + 1), 0).value_or(-1) : -1;
    // With no colon, left(-1) keeps the whole text, but the port of -1 already refuses it.
    QString host = listenText.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    // QHostAddress parses numeric addresses only, so a name such as "localhost" gives a null
    // address and is refused.
    options.listenAddress = QHostAddress(host);
    // positiveNumber bounds the port from below only, so the upper bound is checked here.
    if (port < 0 || port > 65535 || options.listenAddress.isNull()) {
        *error = QStringLiteral("--listen needs an address and a port, like 127.0.0.1:0");
        return std::nullopt;
    }
    options.port = quint16(port);
    options.dataFolder = parser.value(data);
    // An empty value counts as missing, whether --data was left out or given as an empty string.
    if (options.dataFolder.isEmpty()) {
        *error = QStringLiteral("--data is required");
        return std::nullopt;
    }
    // These stay empty when not given, and the server reads an empty value as absent: no mailer,
    // no token table, no catalogue, or a base address made from the listen address.
    options.mailOutbox = parser.value(outbox);
    options.appleTokensFile = parser.value(appleTokens);
    options.catalogueFile = parser.value(catalogue);
    options.publicUrl = parser.value(publicUrl);
    options.devProvider = parser.isSet(devProvider);
    options.fetchAllowLoopback = parser.isSet(allowLoopback);
    // The filer delay may be 0, meaning no wait; page size, code sends and anonymous sign-ins must
    // each be at least 1.
    const std::optional<int> delay = positiveNumber(parser.value(filerDelay), 0);
    const std::optional<int> size = positiveNumber(parser.value(pageSize), 1);
    const std::optional<int> sends = positiveNumber(parser.value(codeSends), 1);
    const std::optional<int> anonymous = positiveNumber(parser.value(anonymousSignIns), 1);
    if (!delay || !size || !sends || !anonymous) {
        *error = QStringLiteral("--filer-delay, --page-size, --code-sends and "
                                "--anonymous-sign-ins take whole numbers");
        return std::nullopt;
    }
    options.anonymousSignInsPerMinute = *anonymous;
    options.filerDelayMs = *delay;
    options.pageSize = *size;
    options.codeSendsPerWindow = *sends;

    // Every connection limit, time-out and buffer size must be at least 1; none of them may be 0.
    const std::optional<int> connections = positiveNumber(parser.value(maxConnections), 1);
    const std::optional<int> peerConnections = positiveNumber(parser.value(maxPeerConnections), 1);
    const std::optional<int> sockets = positiveNumber(parser.value(maxSockets), 1);
    const std::optional<int> peerSockets = positiveNumber(parser.value(maxPeerSockets), 1);
    const std::optional<int> stall = positiveNumber(parser.value(stallTimeout), 1);
    const std::optional<int> grace = positiveNumber(parser.value(progressGrace), 1);
    const std::optional<int> head = positiveNumber(parser.value(headTimeout), 1);
    const std::optional<int> idle = positiveNumber(parser.value(idleTimeout), 1);
    const std::optional<int> body = positiveNumber(parser.value(bodyTime), 1);
    const std::optional<int> socket = positiveNumber(parser.value(socketTimeout), 1);
    const std::optional<int> buffered = positiveNumber(parser.value(maxBuffered), 1);
    const std::optional<int> answers = positiveNumber(parser.value(maxAnswers), 1);
    const std::optional<int> peerBuffered = positiveNumber(parser.value(maxPeerBuffered), 1);
    const std::optional<int> peerAnswers = positiveNumber(parser.value(maxPeerAnswers), 1);
    // Any single value that is not valid fails the whole group with one message that does not say
    // which option it was.
    if (!connections || !peerConnections || !sockets || !peerSockets || !head || !idle || !body ||
        !stall || !grace || !socket || !buffered || !answers || !peerBuffered || !peerAnswers) {
        *error = QStringLiteral("the connection limits and time-outs take whole numbers");
        return std::nullopt;
    }
    options.transport.maxConnections = *connections;
    options.transport.maxPeerConnections = *peerConnections;
    options.transport.maxSockets = *sockets;
    options.transport.maxPeerSockets = *peerSockets;
    options.transport.stallTimeout = std::chrono::milliseconds(*stall);
    options.transport.progressGrace = std::chrono::milliseconds(*grace);
    options.transport.headTimeout = std::chrono::milliseconds(*head);
    options.transport.idleTimeout = std::chrono::milliseconds(*idle);
    options.transport.bodyTimePerMiB = std::chrono::milliseconds(*body);
    options.transport.socketTimeout = std::chrono::milliseconds(*socket);
    // Each count is widened to qint64 before the multiplication by optionMiB, so large MiB counts
    // cannot overflow int.
    options.transport.maxBufferedBytes = qint64(*buffered) * optionMiB;
    options.transport.maxAnswerBytes = qint64(*answers) * optionMiB;
    options.transport.maxPeerBufferedBytes = qint64(*peerBuffered) * optionMiB;
    options.transport.maxPeerAnswerBytes = qint64(*peerAnswers) * optionMiB;
    // Request bodies and unsent answers share DATA/spool; the server tells them apart through the
    // two hasRoomFor checks it sets on these folders.
    options.transport.spoolFolder.path = QDir(options.dataFolder).filePath(QStringLiteral("spool"));
    options.transport.answerSpoolFolder.path = options.transport.spoolFolder.path;

    const std::optional<int> fetches = positiveNumber(parser.value(maxFetches), 1);
    if (!fetches) {
        *error = QStringLiteral("--max-fetches takes a whole number");
        return std::nullopt;
    }
    options.fetchSlots.total = *fetches;
    // Each site gets a quarter of the fetch slots, but never fewer than 1: 128 gives 32, and 3
    // gives 0, which becomes 1.
    options.fetchSlots.perSite = std::max(*fetches / 4, 1);

    const std::optional<int> accountMiB = positiveNumber(parser.value(accountStorage), 0);
    const std::optional<int> firstDayMiB = positiveNumber(parser.value(firstDayStorage), 0);
    // Without it, the reserve follows the file system's size.
    const std::optional<int> reserveMiB =
        parser.isSet(diskReserve) ? positiveNumber(parser.value(diskReserve), 0) : 0;
    // Install requests may be 0; at least one filing rule is required.
    const std::optional<int> installs = positiveNumber(parser.value(maxInstalls), 0);
    const std::optional<int> rules = positiveNumber(parser.value(maxRules), 1);
    // When the reserve was not given, reserveMiB is 0 only so that it passes this check; it is not
    // copied below.
    if (!accountMiB || !firstDayMiB || !reserveMiB || !installs || !rules) {
        *error = QStringLiteral("the storage bounds and the disk reserve take whole numbers");
        return std::nullopt;
    }
    options.storage.accountBytes = qint64(*accountMiB) * optionMiB;
    options.storage.firstDayBytes = qint64(*firstDayMiB) * optionMiB;
    // Only a given reserve is copied; "0" is accepted and keeps no reserve, and an unset reserve
    // keeps the Limits default.
    if (parser.isSet(diskReserve))
        options.storage.diskReserveBytes = qint64(*reserveMiB) * optionMiB;
    options.storage.maxInstallRequests = *installs;
    options.storage.maxSiteRules = *rules;
    // Every field not set above keeps the value a default-constructed ServerOptions gives it.
    return options;
}

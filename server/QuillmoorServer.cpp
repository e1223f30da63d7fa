/*
 * Builds every store and service from the parsed options in the constructor, then, once listen()
 * has bound a port, creates each area's endpoints, registers their routes on one router and starts
 * the listener, which reaches the server only through the callbacks that service() returns. The
 * database lives under the data folder with one reader per worker plus three. The spool folders'
 * room checks and the storage guard's view of the write-ahead log are wired to members here.
 * stop() hands back through the application's event loop, and when no listener was ever made it
 * calls done at once.
 */
#include "server/QuillmoorServer.h"

#include "server/accounts/OutboxMailer.h"
#include "server/accounts/TableAppleVerifier.h"
#include "server/core/HttpReply.h"
#include "server/core/ServerLog.h"
#include "server/core/ServerSchema.h"
#include "server/endpoints/StorageRefusal.h"

#include <QCoreApplication>
#include <QDir>

#include <stdexcept>

namespace {

// Often enough that the log stays a few MiB under a steady load of writes.
constexpr std::chrono::milliseconds walCheckpointPeriod{100};

// The checkpointer and the storage guard's "-wal" path are both derived from this one name, so
// they always refer to the same database file.
QString databasePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("server.sqlite"));
}

// Readers for the workers, the filer's thread, the main thread and the thread that looks up
// bearers as heads arrive, so that no read waits for a write or for another read.
std::shared_ptr<Database> openDatabase(const QString &folder, int readers)
{
    // mkpath also succeeds when the folder already exists, so starting again on an existing data
    // folder does not throw.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("cannot create the data folder");
    // Leaves the data folder open to its owner only (0700) on every start, whatever it was before.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return ServerSchema::open(databasePath(folder), readers);
}

SkillCatalogue loadCatalogue(const QString &path)
{
    // An empty path means no catalogue was given, and an empty catalogue is served instead of an
    // error.
    if (path.isEmpty())
        return {};
    QString error;
    // The reason reported through error becomes part of the thrown message, as "skill catalogue: "
    // followed by it.
    std::optional<SkillCatalogue> catalogue = SkillCatalogue::load(path, &error);
    if (!catalogue)
        throw std::runtime_error(("skill catalogue: " + error).toStdString());
    return *catalogue;
}

std::unique_ptr<AppleVerifier> loadAppleVerifier(const QString &path)
{
    // With no table given, m_apple stays null, and the sign-in endpoints receive that null
    // pointer.
    if (path.isEmpty())
        return nullptr;
    std::optional<TableAppleVerifier> verifier = TableAppleVerifier::load(path);
    if (!verifier)
        throw std::runtime_error("the Apple token table cannot be read");
    // Moved to the heap so that it can be held through its AppleVerifier base.
    return std::make_unique<TableAppleVerifier>(std::move(*verifier));
}

} // namespace

// Members are built in their declaration order in the header, not in the order of this list; the
// storage guard's lambda calls m_checkpointer, which is declared and so built earlier. With 4
// workers the database gets 7 readers. The 15 passed to the email codes matches the 15-minute
// window that --code-sends names.
QuillmoorServer::QuillmoorServer(const ServerOptions &options, ServerClock clock)
    : m_options(options)
    , m_clock(std::move(clock))
    , m_database(openDatabase(options.dataFolder, options.transport.workers + 3))
    , m_checkpointer(databasePath(options.dataFolder), walCheckpointPeriod)
    , m_indexMerger(m_database)
    , m_catalogue(loadCatalogue(options.catalogueFile))
    , m_mailer(options.mailOutbox.isEmpty()
                   ? nullptr
                   : std::make_unique<OutboxMailer>(options.mailOutbox, m_clock))
    , m_apple(loadAppleVerifier(options.appleTokensFile))
    , m_accounts(m_database, m_clock)
    , m_codes(m_database, m_clock, {options.codeSendsPerWindow, 15})
    , m_anonymousRate(options.anonymousSignInsPerMinute, m_clock)
    , m_handoffs(m_database, m_clock)
    , m_storage(options.storage,
                StorageGuard::dataDisk(options.dataFolder,
                                       databasePath(options.dataFolder) + QStringLiteral("-wal"),
                                       [this] { return m_checkpointer.growthToCome(); }),
                m_clock)
    , m_clips(m_database, m_clock, m_storage)
    , m_search(m_database)
    , m_pictures(m_database, m_storage)
    , m_installs(m_database, m_clock, m_storage)
    , m_rules(m_database)
    , m_diagnostics(QDir(options.dataFolder).filePath(QStringLiteral("diagnostics")), m_clock,
                    m_database, m_storage)
    , m_auth(m_accounts)
    , m_filing(m_database, m_catalogue, std::chrono::milliseconds(options.filerDelayMs))
    , m_fetcher(AddressPolicy(options.fetchAllowLoopback), PageFetcher::Limits())
    , m_articles(m_database, m_clips, m_fetcher, m_storage, options.fetchSlots)
    , m_completion(m_accounts, m_hub, m_filing, m_diagnostics)
{
    // A queued connection runs ChangeHub::changed through the event loop of the thread m_hub
    // belongs to, not on the thread that emits filed.
    QObject::connect(&m_filing, &FilingService::filed, &m_hub, &ChangeHub::changed,
                     Qt::QueuedConnection);
    // Comes after the connect, so that clips filed from the leftovers also reach the hub.
    m_filing.scheduleLeftovers();
    // Set on m_options' own copy of the transport limits, which listen() later passes to the
    // listener; the lambdas capture this, and the header's member order destroys the listener
    // first.
    m_options.transport.spoolFolder.hasRoomFor = [this](qint64 bytes) {
        return m_storage.spoolHasRoomFor(StorageGuard::Spooled::Body, bytes);
    };
    m_options.transport.answerSpoolFolder.hasRoomFor = [this](qint64 bytes) {
        return m_storage.spoolHasRoomFor(StorageGuard::Spooled::Answer, bytes);
    };
    qCInfo(serverLog, "%s", qPrintable(m_storage.diskSummary()));
}

QuillmoorServer::~QuillmoorServer() = default;

quint16 QuillmoorServer::listen()
{
    // A failure here is reported the same way as a failed bind: port 0 and no listener.
    if (!QDir().mkpath(m_options.transport.spoolFolder.path)) {
        qCCritical(serverLog, "cannot create the spool folder");
        return 0;
    }
    // The routes are added only after the bind succeeds and before start(), so no request is
    // served before the router holds them.
    m_listener = std::make_unique<HttpListener>(m_options.transport, service());
    const quint16 port = m_listener->listen(m_options.listenAddress, m_options.port);
    // After a failed bind the listener stays in m_listener, so a later stop() drains it instead of
    // calling done at once.
    if (port == 0)
        return 0;
    // With port 0 the real port is only known now, and publicBase needs it.
    addRoutes(port);
    m_listener->start();
    return port;
}

void QuillmoorServer::stop(std::function<void()> done)
{
    // Before listen(), or after the spool folder could not be made, done runs at once on the
    // caller's stack.
    if (!m_listener) {
        done();
        return;
    }
    // The change-notice sockets are closed before the drain begins.
    m_hub.closeAll();
    // The listener ends its drain on a thread of its own; done belongs to this one.
    m_listener->drain(stopGrace, [done = std::move(done)] {
        // Queued on the application object, so done runs through its thread's event loop, not on
        // the listener's own thread.
        QMetaObject::invokeMethod(QCoreApplication::instance(), done, Qt::QueuedConnection);
    });
}

HttpListener::Service QuillmoorServer::service()
{
    // Five callbacks, in the order the listener's Service takes them: bearer lookup, serving a
    // routed request, early admission of a body, adopting a change-notice socket and forgetting
    // one.
    return {[this](const QByteArray &authorization) { return m_auth.accountOf(authorization); },
            [this](const Routes::Route *route, HttpRequest &&request, HttpResponder respond) {
                m_router.serve(route, std::move(request), respond);
            },
            [this](const Routes::Route &route, const HttpRequest &head, qint64 bodyBytes) {
                return admitBody(route, head, bodyBytes);
            },
            [this](const QString &account, std::shared_ptr<NoticeSocket> socket) {
                m_hub.adopt(account, socket);
            },
            [this](const NoticeSocket *socket) { m_hub.forget(socket); }};
}

std::optional<HttpAnswer> QuillmoorServer::admitBody(const Routes::Route &route,
                                                     const HttpRequest &head,
                                                     qint64 bodyBytes) const
{
    // A picture the account has no room for is refused before its bytes are read.
    const bool picture = route.method == Routes::uploadPicture.method &&
                         QByteArrayView(route.path) == Routes::uploadPicture.path;
    // Only a picture upload by a known account that has at least one path argument is judged
    // early; std::nullopt lets every other body be read.
    if (!picture || !head.account || head.arguments.isEmpty())
        return std::nullopt;
    try {
        // The first argument, lowercased, is what the picture store is asked about together with
        // the body's announced size.
        return StorageRefusal::answerOf(
            m_pictures.admit(head.account->id, head.arguments.first().toLower(), bodyBytes));
    } catch (const std::exception &failure) {
        // The upload asks again once its body is read.
        qCWarning(serverLog, "storage look-up failed: %s", failure.what());
        return std::nullopt;
    }
}

void QuillmoorServer::addRoutes(quint16 port)
{
    // The endpoints are built here rather than in the constructor because the handoff endpoints
    // need the public base address, and that needs the bound port.
    m_handoffEndpoints = std::make_unique<HandoffEndpoints>(
        m_auth, m_completion, m_handoffs, publicBase(port), m_options.devProvider);
    m_signInEndpoints = std::make_unique<SignInEndpoints>(m_auth, m_completion, m_anonymousRate,
                                                          m_codes, m_mailer.get(), m_apple.get());
    m_accountEndpoints =
        std::make_unique<AccountEndpoints>(m_auth, m_accounts, m_hub, m_diagnostics);
    m_syncEndpoints =
        std::make_unique<SyncEndpoints>(m_auth, m_clips, m_filing, m_hub, m_options.pageSize);
    m_ruleEndpoints = std::make_unique<RuleEndpoints>(m_auth, m_rules, m_filing, m_hub);
    m_searchEndpoints = std::make_unique<SearchEndpoints>(m_auth, m_search);
    m_articleEndpoints = std::make_unique<ArticleEndpoints>(m_auth, m_articles);
    m_installEndpoints = std::make_unique<InstallEndpoints>(m_auth, m_installs, m_hub);
    m_skillEndpoints = std::make_unique<SkillEndpoints>(m_auth, m_catalogue);
    m_pictureEndpoints = std::make_unique<PictureEndpoints>(m_auth, m_pictures, m_hub);
    m_diagnosticsEndpoints = std::make_unique<DiagnosticsEndpoints>(m_auth, m_diagnostics);

    m_handoffEndpoints->addRoutes(m_router);
    m_signInEndpoints->addRoutes(m_router);
    m_accountEndpoints->addRoutes(m_router);
    m_syncEndpoints->addRoutes(m_router);
    m_ruleEndpoints->addRoutes(m_router);
    m_searchEndpoints->addRoutes(m_router);
    m_articleEndpoints->addRoutes(m_router);
    m_installEndpoints->addRoutes(m_router);
    m_skillEndpoints->addRoutes(m_router);
    m_pictureEndpoints->addRoutes(m_router);
    m_diagnosticsEndpoints->addRoutes(m_router);
    // The socket endpoint registers through a static call and holds no member of its own.
    SocketEndpoint::addRoutes(m_router);
}

QUrl QuillmoorServer::publicBase(quint16 port) const
{
    if (!m_options.publicUrl.isEmpty()) {
        QUrl base(m_options.publicUrl);
        QString path = base.path();
        // Trailing slashes are chopped so that paths joined onto the base do not double them: a
        // path of "/app//" becomes "/app", and "/" becomes empty.
        while (path.endsWith(u'/'))
            path.chop(1);
        base.setPath(path);
        return base;
    }
    // With no public URL given, the base is plain http on the listen address and the port actually
    // bound.
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(m_options.listenAddress.toString());
    base.setPort(port);
    return base;
}

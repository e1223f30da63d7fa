#pragma once

#include "server/ServerOptions.h"
#include "server/accounts/AccountStore.h"
#include "server/accounts/AppleVerifier.h"
#include "server/accounts/BearerAuth.h"
#include "server/accounts/EmailCodes.h"
#include "server/accounts/HandoffStore.h"
#include "server/accounts/Mailer.h"
#include "server/articles/ArticleService.h"
#include "server/articles/PageFetcher.h"
#include "server/catalogue/SkillCatalogue.h"
#include "server/core/ChangeHub.h"
#include "server/core/HttpRouter.h"
#include "server/endpoints/AccountEndpoints.h"
#include "server/endpoints/ArticleEndpoints.h"
#include "server/endpoints/DiagnosticsEndpoints.h"
#include "server/endpoints/HandoffEndpoints.h"
#include "server/endpoints/InstallEndpoints.h"
#include "server/endpoints/PictureEndpoints.h"
#include "server/endpoints/RuleEndpoints.h"
#include "server/endpoints/SearchEndpoints.h"
#include "server/endpoints/SignInCompletion.h"
#include "server/endpoints/SignInEndpoints.h"
#include "server/endpoints/SkillEndpoints.h"
#include "server/endpoints/SocketEndpoint.h"
#include "server/endpoints/SyncEndpoints.h"
#include "server/filing/FilingService.h"
#include "server/filing/RuleBook.h"
#include "server/net/HttpListener.h"
#include "server/sync/ClipSearch.h"
#include "server/sync/DiagnosticsStore.h"
#include "server/sync/IndexMerger.h"
#include "server/sync/InstallStore.h"
#include "server/sync/PictureStore.h"
#include "server/sync/StorageGuard.h"
#include "server/sync/SyncStore.h"
#include "store/WalCheckpointer.h"

#include <chrono>
#include <functional>
#include <memory>

// The whole server: its stores and services, the endpoints of every area, and the one
// HTTP and WebSocket port they share.
class QuillmoorServer
{
public:
    // Throws std::runtime_error when the data folder, the catalogue or the Apple token
    // table cannot be used.
    QuillmoorServer(const ServerOptions &options, ServerClock clock);
    ~QuillmoorServer();

    // The bound port, or 0 when listening failed.
    quint16 listen();

    // Stops accepting and lets the answers in progress finish, for at most the grace time;
    // then calls done.
    void stop(std::function<void()> done);

    static constexpr std::chrono::milliseconds stopGrace{5000};

private:
    void addRoutes(quint16 port);
    HttpListener::Service service();
    std::optional<HttpAnswer> admitBody(const Routes::Route &route, const HttpRequest &head,
                                        qint64 bodyBytes) const;
    QUrl publicBase(quint16 port) const;

    ServerOptions m_options;
    ServerClock m_clock;
    std::shared_ptr<Database> m_database;
    WalCheckpointer m_checkpointer;
    IndexMerger m_indexMerger;
    SkillCatalogue m_catalogue;
    std::unique_ptr<Mailer> m_mailer;
    std::unique_ptr<AppleVerifier> m_apple;

    AccountStore m_accounts;
    EmailCodes m_codes;
    AddressRate m_anonymousRate;
    HandoffStore m_handoffs;
    StorageGuard m_storage;
    SyncStore m_clips;
    ClipSearch m_search;
    PictureStore m_pictures;
    InstallStore m_installs;
    RuleBook m_rules;
    DiagnosticsStore m_diagnostics;
    BearerAuth m_auth;
    ChangeHub m_hub;
    FilingService m_filing;
    PageFetcher m_fetcher;
    ArticleService m_articles;
    SignInCompletion m_completion;

    HttpRouter m_router;
    std::unique_ptr<HandoffEndpoints> m_handoffEndpoints;
    std::unique_ptr<SignInEndpoints> m_signInEndpoints;
    std::unique_ptr<AccountEndpoints> m_accountEndpoints;
    std::unique_ptr<SyncEndpoints> m_syncEndpoints;
    std::unique_ptr<RuleEndpoints> m_ruleEndpoints;
    std::unique_ptr<SearchEndpoints> m_searchEndpoints;
    std::unique_ptr<ArticleEndpoints> m_articleEndpoints;
    std::unique_ptr<InstallEndpoints> m_installEndpoints;
    std::unique_ptr<SkillEndpoints> m_skillEndpoints;
    std::unique_ptr<PictureEndpoints> m_pictureEndpoints;
    std::unique_ptr<DiagnosticsEndpoints> m_diagnosticsEndpoints;
    // Last: goes first, so that no request reaches an endpoint that has gone.
    std::unique_ptr<HttpListener> m_listener;
};

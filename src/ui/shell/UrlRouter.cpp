/*
 * Checks and dispatches addresses of the app's own scheme, and holds the single browser sign-in
 * that waits for an auth callback. signInInBrowser keeps a started promise in m_pending and
 * returns its future. route completes that promise with the raw text when an auth address passes
 * check, and cancelSignIn ends it; the destructor and each new sign-in call cancelSignIn. Install
 * addresses go to the handler from setInstallHandler, together with the model given to start;
 * without both they are only logged. Refused text reaches the log only through refuse.
 */
#include "ui/shell/UrlRouter.h"

#include "base/Log.h"
#include "base/WrittenHost.h"
#include "library/LibraryModel.h"
#include "library/ServerAddress.h"
#include "platform/UrlOpener.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// What a log line may show of a part of a refused address.
QString printable(QStringView text, qsizetype limit)
{
    // Keeps at most limit characters and turns each unprintable one into '?', so text from a
    // refused address cannot put control or layout characters into the log.
    QString shown;
    for (const QChar c : text.left(limit))
        shown.append(c.isPrint() ? c : u'?');
    return shown;
}

bool hasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Refuses C0 controls below 0x20, DEL at 0x7f and the C1 range 0x80 to 0x9f; for example,
        // a tab (0x09) or a newline anywhere in the text is refused.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            return true;
    }
    return false;
}

} // namespace

URLRouter::URLRouter(UrlOpener &opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener)
{}

URLRouter::~URLRouter()
{
    // Ends a waiting sign-in so its future does not stay pending after the router is gone.
    cancelSignIn();
}

QString URLRouter::reasonText(Refusal refusal)
{
    switch (refusal) {
    case Refusal::TooLong:
        return u"too long"_s;
    case Refusal::ControlCharacters:
        return u"control characters"_s;
    case Refusal::WrongScheme:
        return u"wrong scheme"_s;
    case Refusal::Malformed:
        return u"malformed"_s;
    case Refusal::WrongHost:
        return u"wrong host"_s;
    }
    // Reached only for a value outside the listed enumerators, which gives an empty reason.
    return {};
}

void URLRouter::start(LibraryModel *model)
{
    m_model = model;
}

std::optional<URLRouter::Refusal> URLRouter::check(const QString &text)
{
    // Length is checked first, so the character scan and the URL parse never run on text longer
    // than lengthLimit.
    if (text.size() > lengthLimit)
        return Refusal::TooLong;
    if (hasControlCharacters(text))
        return Refusal::ControlCharacters;
    // startsWith is case-sensitive here, so a scheme written in other letter cases is refused as
    // WrongScheme.
    if (!text.startsWith(scheme + u"://"_s))
        return Refusal::WrongScheme;
    // This is the same strict parse that route later hands to the install handler, so an address
    // that passes here also parses there.
    if (!QUrl(text, QUrl::StrictMode).isValid())
        return Refusal::Malformed;
    // The host as parsed, without user information or port, and compared as written.
    const QStringView host = writtenHost(text);
    // Any other host, an empty one included, is refused.
    if (host != u"auth"_s && host != u"install"_s)
        return Refusal::WrongHost;
    return std::nullopt;
}

void URLRouter::refuse(Refusal refusal, const QString &text) const
{
    // Everything before the first colon is treated as the scheme and cut to 32 printable
    // characters; with no colon it stays empty. Path, query and user information are never passed
    // to the log.
    const qsizetype colon = text.indexOf(u':');
    const QString schemePart = colon < 0 ? QString() : printable(QStringView(text).left(colon), 32);
    qCWarning(Log::ui, "url refused (%s): %s://%s", qPrintable(reasonText(refusal)),
              qPrintable(schemePart), qPrintable(printable(writtenHost(text), 64)));
}

void URLRouter::route(const QString &text)
{
    if (const std::optional<Refusal> refusal = check(text)) {
        refuse(*refusal, text);
        return;
    }
    if (writtenHost(text) == u"auth"_s) {
        if (!m_pending) {
            qCInfo(Log::ui, "url ignored: no sign-in is waiting");
            return;
        }
        // The promise is moved out and the optional is reset before the result is added, so
        // m_pending is already empty for anything that runs once the future finishes, and a second
        // auth address finds nothing waiting.
        QPromise<QString> pending = std::move(*m_pending);
        m_pending.reset();
        pending.addResult(text);
        pending.finish();
        return;
    }
    // m_model is a QPointer, so it also reads as null once the model has been destroyed.
    if (!m_model || !m_install) {
        qCInfo(Log::ui, "url ignored: nothing takes install requests");
        return;
    }
    m_install(QUrl(text, QUrl::StrictMode), *m_model);
}

QFuture<QString> URLRouter::signInInBrowser(const QUrl &page)
{
    cancelSignIn();
    // Accepts https with any host, or plain http only for a host that ServerAddress treats as
    // loopback.
    const bool secure = page.scheme() == u"https"_s ||
                        (page.scheme() == u"http"_s && ServerAddress::isLoopbackHost(page.host()));
    if (!secure || page.host().isEmpty()) {
        qCWarning(Log::ui, "sign-in page refused: %s", qPrintable(page.scheme()));
        // A refused page still gets a finished future that carries std::invalid_argument, so
        // callers handle it the same way as any other failed sign-in.
        QPromise<QString> refused;
        refused.start();
        refused.setException(std::make_exception_ptr(
            std::invalid_argument("the sign-in page is not an https address")));
        refused.finish();
        return refused.future();
    }
    // The future is taken before the browser is asked. If the browser does not take the page, the
    // sign-in still waits until an auth address arrives, cancelSignIn runs or a new sign-in
    // starts.
    m_pending.emplace();
    m_pending->start();
    QFuture<QString> future = m_pending->future();
    if (m_opener.openLink(page) != UrlOpener::Outcome::Opened)
        qCWarning(Log::ui, "the browser did not take the sign-in page");
    return future;
}

void URLRouter::cancelSignIn()
{
    if (!m_pending)
        return;
    QPromise<QString> pending = std::move(*m_pending);
    m_pending.reset();
    // The future is cancelled before finish, so anyone waiting on it sees it cancelled with no
    // result rather than an empty string.
    pending.future().cancel();
    pending.finish();
}

#include "moc_UrlRouter.cpp"

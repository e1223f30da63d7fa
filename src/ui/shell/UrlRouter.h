#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class LibraryModel;
class UrlOpener;

// Receives every quillmoor:// address: "auth" completes the browser sign-in that waits
// for it (whose form then brings its window to the front), "install" goes to the install
// prompter. Everything else is refused with one log
// line that names the scheme and host, never the user-info or the query, which may hold a
// password or a sign-in code.
// Main thread only.
class URLRouter : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype lengthLimit = 4096;
    static inline const QString scheme = QStringLiteral("quillmoor");

    enum class Refusal { TooLong, ControlCharacters, WrongScheme, Malformed, WrongHost };
    static QString reasonText(Refusal refusal);

    // Given an install address and the model.
    using InstallHandler = std::function<void(const QUrl &url, LibraryModel &model)>;

    explicit URLRouter(UrlOpener &opener, QObject *parent = nullptr);
    ~URLRouter() override;

    // Remembers the model weakly; install addresses need it.
    void start(LibraryModel *model);
    void setInstallHandler(InstallHandler handler) { m_install = std::move(handler); }

    // Why the text would be refused; none for an acceptable address.
    static std::optional<Refusal> check(const QString &text);
    // Routes one address as received (the raw text: QUrl would lower-case the scheme).
    void route(const QString &text);

    // Opens the sign-in page in the browser and gives the callback address as received.
    // A sign-in still waiting is cancelled first. Only https pages (http on this computer)
    // are opened; any other page fails at once.
    QFuture<QString> signInInBrowser(const QUrl &page);
    void cancelSignIn();
    bool signInWaiting() const { return m_pending.has_value(); }

private:
    void refuse(Refusal refusal, const QString &text) const;

    UrlOpener &m_opener;
    QPointer<LibraryModel> m_model;
    InstallHandler m_install;
    std::optional<QPromise<QString>> m_pending;
};

#pragma once

#include <QString>

#include <exception>
#include <optional>
#include <string>

// A server call that failed: the server answered outside 200...299, a sign-in answer lacked
// its token, the answer was not HTTP (status 0), a path identifier was refused before sending
// (status 0), no session token was stored for a call that needs one, or the token is in a
// keyring that is locked or does not answer (nothing sent; the token is there once the
// keyring is unlocked or answers again).
class SyncError : public std::exception
{
public:
    enum class Case { Http, NoToken, KeyringLocked, KeyringSilent };

    static SyncError http(int status, const QString &text);
    static SyncError noToken();
    static SyncError keyringLocked();
    static SyncError keyringSilent();

    // The SyncError a failure holds, also inside Qt's wrapper of a future's exception.
    static std::optional<SyncError> of(const std::exception_ptr &failure);

    Case kind() const { return m_case; }
    int status() const { return m_status; }
    const QString &text() const { return m_text; }

    // The value as a generic description: http(404, "not \"here\""), noToken,
    // keyringLocked or keyringSilent.
    QString description() const;
    const char *what() const noexcept override { return m_what.c_str(); }

    friend bool operator==(const SyncError &a, const SyncError &b)
    {
        return a.m_case == b.m_case && a.m_status == b.m_status && a.m_text == b.m_text;
    }

    // Bytes kept of an answer's body: most calls keep 300, the anonymous sign-in, the
    // article lookup and the picture calls 200. Cut-off characters become U+FFFD.
    static constexpr qsizetype longPrefix = 300;
    static constexpr qsizetype shortPrefix = 200;
    static QString bodyPrefix(const QByteArray &body, qsizetype bytes);

private:
    SyncError(Case kind, int status, const QString &text);

    Case m_case;
    int m_status;
    QString m_text;
    std::string m_what;
};

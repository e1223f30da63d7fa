/*
 * Builds the four kinds of sync failure through named factories over one private constructor, and
 * gives each a text form that also serves as what(). The constructor works out that text once,
 * from the case, status and text, so what() points into a string the error itself owns. of()
 * rethrows an exception_ptr to find a SyncError in it, looking through Qt's wrapper of an
 * exception as often as it is nested.
 */
#include "api/SyncError.h"

#include <QException>

namespace {

QString quoted(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\0':
            out += QStringLiteral("\\0");
            break;
        default:
            if (character.category() == QChar::Other_Control)
                out += QStringLiteral("\\u{%1}").arg(character.unicode(), 0, 16);
            else
                out += character;
        }
    }
    return out + QLatin1Char('"');
}

} // namespace

// m_what comes last among the members in the header, so description() runs after the case, status
// and text it reads are already set.
SyncError::SyncError(Case kind, int status, const QString &text)
    : m_case(kind)
    , m_status(status)
    , m_text(text)
    , m_what(description().toStdString())
{}

SyncError SyncError::http(int status, const QString &text)
{
    return SyncError(Case::Http, status, text);
}

SyncError SyncError::noToken()
{
    return SyncError(Case::NoToken, 0, QString());
}

SyncError SyncError::keyringLocked()
{
    return SyncError(Case::KeyringLocked, 0, QString());
}

SyncError SyncError::keyringSilent()
{
    return SyncError(Case::KeyringSilent, 0, QString());
}

// A QUnhandledException that holds no inner exception falls through to nullopt, as any other type
// does.
std::optional<SyncError> SyncError::of(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const SyncError &error) {
        return error;
    } catch (const QUnhandledException &unhandled) {
        if (unhandled.exception())
            return of(unhandled.exception());
    } catch (...) {
        // Some other failure: no SyncError in it.
    }
    return std::nullopt;
}

QString SyncError::description() const
{
    if (m_case == Case::NoToken)
        return QStringLiteral("noToken");
    if (m_case == Case::KeyringLocked)
        return QStringLiteral("keyringLocked");
    if (m_case == Case::KeyringSilent)
        return QStringLiteral("keyringSilent");
    // Example: status 404 with the text not found gives http(404, "not found").
    return QStringLiteral("http(%1, %2)").arg(QString::number(m_status), quoted(m_text));
}

QString SyncError::bodyPrefix(const QByteArray &body, qsizetype bytes)
{
    // The cut counts bytes, not characters; a body shorter than the limit is kept whole.
    return QString::fromUtf8(body.left(bytes));
}

/*
 * Builds the readable message of a decoding failure once, in the constructor. It keeps the message
 * as a std::string so that what() can return a pointer that lives as long as the error.
 */
#include "api/DecodingError.h"

DecodingError::DecodingError(Case kind, const QString &path, const QString &detail)
    : m_case(kind)
    , m_path(path)
    , m_detail(detail)
    , m_what(description().toStdString())
{}

QString DecodingError::description() const
{
    // For example, MissingKey at clips[2].contentHash with no detail reads "decoding failed:
    // missing key clips[2].contentHash"; NotJson ignores the path.
    const QString where = m_path.isEmpty() ? QStringLiteral("the answer") : m_path;
    QString text;
    switch (m_case) {
    case Case::NotJson:
        text = QStringLiteral("not JSON");
        break;
    case Case::MissingKey:
        text = QStringLiteral("missing key %1").arg(where);
        break;
    case Case::NullValue:
        text = QStringLiteral("null in %1").arg(where);
        break;
    case Case::WrongType:
        text = QStringLiteral("wrong type in %1").arg(where);
        break;
    case Case::BadValue:
        text = QStringLiteral("bad value in %1").arg(where);
        break;
    }
    if (!m_detail.isEmpty())
        text += QStringLiteral(": ") + m_detail;
    return QStringLiteral("decoding failed: ") + text;
}

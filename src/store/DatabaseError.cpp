/*
 * Keeps SQLite's extended result code beside the message text.
 */
#include "store/DatabaseError.h"

DatabaseError::DatabaseError(int extendedCode, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_extendedCode(extendedCode)
{}

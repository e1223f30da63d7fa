#pragma once

#include <QString>

#include <stdexcept>

// A failure that SQLite reported, with its result code.
class DatabaseError : public std::runtime_error
{
public:
    DatabaseError(int extendedCode, const QString &message);

    // The primary result code (SQLITE_BUSY, SQLITE_NOTADB, ...).
    int code() const { return m_extendedCode & 0xFF; }
    int extendedCode() const { return m_extendedCode; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_extendedCode;
};

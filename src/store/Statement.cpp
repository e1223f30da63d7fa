/*
 * Wraps one prepared SQLite statement and turns each failure into a thrown DatabaseError through
 * fail. The constructor prepares the SQL and maps result column names to indexes; bindAll resets
 * and binds, step advances, and the column readers read the current row, which Row reaches by
 * name. Reads mean something only after step has returned true.
 */
#include "store/Statement.h"

#include "clips/ExactUtf8.h"
#include "store/DatabaseError.h"

#include <sqlite3.h>

Statement::Statement(sqlite3 *db, const QString &sql)
    : m_db(db)
    , m_sql(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    // The length is given in bytes and no tail is asked for, so only the first statement of the
    // SQL is prepared.
    const int result = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                          SQLITE_PREPARE_PERSISTENT, &m_statement, nullptr);
    if (result != SQLITE_OK)
        fail(result);
    // Names map to their positions; when two columns share a name the later insert wins, so in
    // "SELECT a, a" the name a reads column 1.
    for (int i = 0; i < sqlite3_column_count(m_statement); ++i)
        m_columns.insert(QString::fromUtf8(sqlite3_column_name(m_statement, i)), i);
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

void Statement::fail(int result) const
{
    // Prefers the connection's extended code and falls back to the result passed in when that is
    // 0; the message is the connection's latest.
    throw DatabaseError(sqlite3_extended_errcode(m_db) ? sqlite3_extended_errcode(m_db) : result,
                        QString::fromUtf8(sqlite3_errmsg(m_db)));
}

void Statement::bindAll(const QVariantList &arguments)
{
    reset();
    for (int i = 0; i < arguments.size(); ++i) {
        const QVariant &value = arguments[i];
        // SQLite numbers parameters from 1, so argument 0 binds position 1.
        const int position = i + 1;
        int result = SQLITE_OK;
        switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
        case QMetaType::UnknownType:
            result = sqlite3_bind_null(m_statement, position);
            break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            result = sqlite3_bind_int64(m_statement, position, value.toLongLong());
            break;
        case QMetaType::Double:
            result = sqlite3_bind_double(m_statement, position, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            // SQLITE_TRANSIENT has SQLite copy the bytes, since the local array ends with this
            // case.
            result = sqlite3_bind_blob64(m_statement, position, bytes.constData(),
                                         sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Held here until the reset rather than copied: a text may be megabytes.
            const QByteArray &utf8 = m_boundTexts.emplace_back(value.toString().toUtf8());
            result = sqlite3_bind_text64(m_statement, position, utf8.constData(),
                                         sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8);
            break;
        }
        }
        if (result != SQLITE_OK)
            fail(result);
    }
}

bool Statement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result == SQLITE_DONE)
        return false;
    sqlite3_reset(m_statement);
    fail(result);
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
    // Bindings are cleared before the held texts are freed, so SQLite no longer points at those
    // bytes, and parameters that a later bindAll does not reach bind NULL.
    sqlite3_clear_bindings(m_statement);
    m_boundTexts.clear();
}

int Statement::columnIndex(const QString &name) const
{
    const auto found = m_columns.constFind(name);
    if (found == m_columns.cend())
        throw DatabaseError(SQLITE_RANGE, QStringLiteral("no column named %1").arg(name));
    return *found;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

QString Statement::text(int column) const
{
    // The text is fetched before its byte count, the order SQLite asks for so that the count
    // matches the text returned.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return ExactUtf8::decode(QByteArrayView(data, sqlite3_column_bytes(m_statement, column)));
}

std::optional<QString> Statement::optionalText(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(text(column));
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

std::optional<qint64> Statement::optionalInteger(int column) const
{
    return isNull(column) ? std::nullopt : std::optional(integer(column));
}

QByteArray Statement::bytes(int column) const
{
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

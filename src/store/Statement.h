#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A prepared statement of one connection. Values bind as QVariant: an invalid or null
// variant binds NULL; integers, booleans, doubles, strings and byte arrays bind as such.
class Statement
{
public:
    Statement(sqlite3 *db, const QString &sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    const QString &sql() const { return m_sql; }

    // Clears earlier bindings and results, then binds the arguments in order.
    void bindAll(const QVariantList &arguments);
    // Moves to the next row; false when there is none.
    bool step();
    // Also lets go of the bound values.
    void reset();

    int columnIndex(const QString &name) const;
    bool isNull(int column) const;
    QString text(int column) const;
    std::optional<QString> optionalText(int column) const;
    qint64 integer(int column) const;
    std::optional<qint64> optionalInteger(int column) const;
    QByteArray bytes(int column) const;

private:
    [[noreturn]] void fail(int result) const;

    sqlite3 *m_db;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
    QHash<QString, int> m_columns;
    std::vector<QByteArray> m_boundTexts; // the texts bound until the next reset
};

// One row of a statement being stepped, read by column name.
class Row
{
public:
    explicit Row(const Statement &statement)
        : m_statement(statement)
    {}

    bool isNull(const QString &column) const { return m_statement.isNull(index(column)); }
    QString text(const QString &column) const { return m_statement.text(index(column)); }
    std::optional<QString> optionalText(const QString &column) const
    {
        return m_statement.optionalText(index(column));
    }
    qint64 integer(const QString &column) const { return m_statement.integer(index(column)); }
    std::optional<qint64> optionalInteger(const QString &column) const
    {
        return m_statement.optionalInteger(index(column));
    }
    QByteArray bytes(const QString &column) const { return m_statement.bytes(index(column)); }

private:
    int index(const QString &column) const { return m_statement.columnIndex(column); }

    const Statement &m_statement;
};

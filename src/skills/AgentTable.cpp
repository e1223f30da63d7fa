/*
 * Reads the table of AI tools from JSON and resolves its relative paths against a home folder
 * given with each call. tableFrom reads the root's "canonical", "lock" and "tools" keys and passes
 * each row to toolFrom, which uses stringsAt for the "detect" list. A failure at any level yields
 * nullopt, which fromJson turns into the default table. installed checks detect paths on disk;
 * linkTarget starts from symlinkTarget's text and falls back to a path computed between the
 * resolved real folders.
 */
#include "skills/AgentTable.h"

#include "skills/FileCalls.h"
#include "skills/JsonFields.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

// Absent when the key is missing or not an array, or when any item is not a string. An empty array
// gives an empty list, so a tool with "detect": [] parses but is never found installed.
std::optional<QStringList> stringsAt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isArray())
        return std::nullopt;
    QStringList strings;
    for (const QJsonValue &item : value.toArray()) {
        if (!item.isString())
            return std::nullopt;
        strings.append(item.toString());
    }
    return strings;
}

std::optional<AgentTool> toolFrom(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject row = value.toObject();
    const auto id = JsonFields::stringAt(row, QStringLiteral("id"));
    const auto name = JsonFields::stringAt(row, QStringLiteral("name"));
    const auto skillsDir = JsonFields::stringAt(row, QStringLiteral("skillsDir"));
    const auto detect = stringsAt(row, QStringLiteral("detect"));
    // One missing or mistyped field rejects the row, and through tableFrom the whole table.
    if (!id || !name || !skillsDir || !detect)
        return std::nullopt;
    return AgentTool{.id = *id, .name = *name, .skillsDir = *skillsDir, .detect = *detect};
}

std::optional<AgentTable> tableFrom(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const auto canonical = JsonFields::stringAt(root, QStringLiteral("canonical"));
    const auto lock = JsonFields::stringAt(root, QStringLiteral("lock"));
    const QJsonValue rows = root.value(QStringLiteral("tools"));
    // "tools" must be present; an empty array gives a table with no tools.
    if (!canonical || !lock || !rows.isArray())
        return std::nullopt;
    AgentTable table{.canonical = *canonical, .lock = *lock};
    // Rows are appended in document order, which installed() keeps.
    for (const QJsonValue &row : rows.toArray()) {
        const auto tool = toolFrom(row);
        if (!tool)
            return std::nullopt;
        table.tools.append(*tool);
    }
    return table;
}

} // namespace

AgentTable AgentTable::bundled()
{
    QFile resource(QStringLiteral(":/skills/agents.json"));
    if (!resource.open(QIODevice::ReadOnly))
        return AgentTable();
    return fromJson(resource.readAll());
}

AgentTable AgentTable::fromJson(const QByteArray &json)
{
    return tableFrom(json).value_or(AgentTable());
}

QList<AgentTool> AgentTable::installed(const QString &home) const
{
    QList<AgentTool> found;
    for (const AgentTool &tool : tools) {
        for (const QString &path : tool.detect) {
            // For example, home "/home/u" and "x/y" give "/home/u/x/y", while "/opt/x" is used as
            // it stands.
            const QString location = path.startsWith(u'/') ? path : home + u'/' + path;
            if (FileCalls::exists(location)) {
                found.append(tool);
                // The first existing detect path is enough; the break keeps a tool from being
                // listed once per matching path.
                break;
            }
        }
    }
    return found;
}

bool AgentTable::needsSymlink(const AgentTool &tool) const
{
    return tool.skillsDir != canonical;
}

QString AgentTable::symlinkTarget(const AgentTool &tool, const QString &skill) const
{
    // For example, skillsDir "a/skills" has 2 pieces, so with canonical ".agents/skills" skill
    // "pdf" gives "../../.agents/skills/pdf". Doubled slashes are skipped, but a "." or ".." piece
    // still counts as one level.
    const qsizetype depth = tool.skillsDir.split(u'/', Qt::SkipEmptyParts).size();
    return QStringLiteral("../").repeated(depth) + canonical + u'/' + skill;
}

QString AgentTable::linkTarget(const AgentTool &tool, const QString &skill,
                               const QString &home) const
{
    const QString text = symlinkTarget(tool, skill);
    const auto toolFolder = FileCalls::realPath(home + u'/' + tool.skillsDir);
    const auto copy = FileCalls::realPath(home + u'/' + canonical + u'/' + skill);
    // When either folder cannot be resolved, the computed text is returned unchecked.
    if (!toolFolder || !copy)
        return text;
    // The computed text is resolved from the tool's real folder; if that lands on the copy's real
    // path, the text works as it is.
    if (FileCalls::realPath(*toolFolder + u'/' + text) == copy)
        return text;
    // Otherwise, for example when the tool's folder is reached through a link, the path between
    // the two real locations is stored.
    return QDir(*toolFolder).relativeFilePath(*copy);
}

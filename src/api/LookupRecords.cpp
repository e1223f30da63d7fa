/*
 * Decodes the lookup answers into Article and SkillRepoDetail. Each object is read through its own
 * JsonFields, so a missing required key or a wrongly typed value throws DecodingError naming the
 * value's path. The nested decoders are file-local and are handed to JsonFields as plain function
 * pointers.
 */
#include "api/LookupRecords.h"

#include "api/JsonFields.h"

namespace {

SkillRepoDetail::Info infoFromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .owner = read.text("owner"),
        .repo = read.text("repo"),
        .description = read.optionalText("description"),
        .stars = read.integer("stars"),
        .language = read.optionalText("language"),
        .defaultBranch = read.text("defaultBranch"),
    };
}

SkillRepoDetail::Skills::Entry entryFromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .name = read.text("name"),
        .path = read.text("path"),
        .description = read.optionalText("description"),
        .treeSha = read.optionalText("treeSha"),
        .risks = read.texts("risks"),
    };
}

// The skills key is required, so a missing key throws; an empty array gives an empty list. An
// error in an entry carries an indexed path built by JsonFields::elementPath.
SkillRepoDetail::Skills skillsFromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .owner = read.text("owner"),
        .repo = read.text("repo"),
        .ref = read.text("ref"),
        .marketplace = read.flag("marketplace"),
        .skills = read.list<SkillRepoDetail::Skills::Entry>("skills", entryFromJson),
    };
}

} // namespace

Article Article::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .markdown = read.text("markdown"),
        .title = read.optionalText("title"),
        .byline = read.optionalText("byline"),
        .minutes = read.integer("minutes"),
        .words = read.integer("words"),
        .source = read.text("source"),
    };
}

// Both parts go through optionalRecord, so {} or null parts decode to a detail with neither part,
// but a part that is present must be complete.
SkillRepoDetail SkillRepoDetail::fromJson(const QJsonValue &value, const QString &path)
{
    const JsonFields read(value, path);
    return {
        .info = read.optionalRecord<Info>("info", infoFromJson),
        .skills = read.optionalRecord<Skills>("skills", skillsFromJson),
    };
}

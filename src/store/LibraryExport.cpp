#include "store/LibraryExport.h"

#include "base/IsoDate.h"
#include "store/ClipMarkdown.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace LibraryExport {

namespace {

template<typename T, typename Convert>
void insertPresent(QJsonObject &object, const QString &key, const std::optional<T> &value,
                   Convert convert)
{
    if (value)
        object.insert(key, std::invoke(convert, *value));
}

void insertPresent(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    insertPresent(object, key, value, [](const QString &text) { return text; });
}

// Only a picture on the web means something outside this machine: local image files and
// the server's media references are left out.
std::optional<QString> webImageURL(const Clip &clip)
{
    if (clip.imageURL && clip.imageURL->startsWith(u"http"_s))
        return clip.imageURL;
    return std::nullopt;
}

QJsonObject clipObject(const Clip &clip)
{
    QJsonObject object{
        {u"copyCount"_s, clip.copyCount},
        {u"createdAt"_s, IsoDate::toText(clip.createdAt)},
        {u"id"_s, clip.id.toString(QUuid::WithoutBraces)},
        {u"kind"_s, rawText(clip.kind)},
        {u"pinned"_s, clip.pinned},
        {u"tags"_s, QJsonArray::fromStringList(clip.displayTags())},
        {u"text"_s, clip.text},
        {u"updatedAt"_s, IsoDate::toText(clip.updatedAt)},
    };
    insertPresent(object, u"imageUrl"_s, webImageURL(clip));
    insertPresent(object, u"keyPoints"_s, clip.keyPoints, QJsonArray::fromStringList);
    insertPresent(object, u"note"_s, clip.note);
    insertPresent(object, u"readAt"_s, clip.readAt, IsoDate::toText);
    insertPresent(object, u"readingValue"_s, clip.readingValue, [](int value) { return value; });
    insertPresent(object, u"shelf"_s, clip.shelf(),
                  [](Collection shelf) { return rawText(shelf); });
    insertPresent(object, u"site"_s, clip.site);
    insertPresent(object, u"skillRepo"_s, clip.skillRepo, &SkillRepoRef::id);
    insertPresent(object, u"source"_s, clip.sourceApp);
    insertPresent(object, u"sourceUrl"_s, clip.sourceURL);
    insertPresent(object, u"summary"_s, clip.summary);
    insertPresent(object, u"title"_s, clip.title);
    return object;
}

// Medium date and short time in the user's locale, through ICU so that the words and
// patterns are the platform's standard ones (QLocale's formats are its own).
class DateWriter
{
public:
    DateWriter(const QLocale &locale, const QTimeZone &timeZone)
        : m_locale(locale)
        , m_timeZone(timeZone)
    {
        // The BCP 47 name keeps the script (Serbian in Latin letters), which name() drops.
        UErrorCode status = U_ZERO_ERROR;
        const icu::Locale icuLocale =
            icu::Locale::forLanguageTag(locale.bcp47Name().toStdString(), status);
        if (U_SUCCESS(status))
            m_format.reset(icu::DateFormat::createDateTimeInstance(
                icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale));
    }

    QString text(const QDateTime &date)
    {
        // Without ICU's locale data the date still has to be written: Qt's short form.
        if (!m_format)
            return m_locale.toString(date.toTimeZone(m_timeZone), QLocale::ShortFormat);
        // ICU gets the offset that Qt finds for this instant rather than the zone's name:
        // Qt names fixed-offset zones ("UTC+02") in a way ICU does not know.
        const int offsetMilliseconds = m_timeZone.offsetFromUtc(date) * 1000;
        m_format->adoptTimeZone(
            new icu::SimpleTimeZone(offsetMilliseconds, icu::UnicodeString(u"export")));
        icu::UnicodeString written;
        m_format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), written);
        return QString(reinterpret_cast<const QChar *>(written.getBuffer()), written.length());
    }

private:
    QLocale m_locale;
    QTimeZone m_timeZone;
    std::unique_ptr<icu::DateFormat> m_format;
};

// Shelves in their declared order, then the clips without one.
QList<std::optional<Collection>> groupOrder()
{
    QList<std::optional<Collection>> groups(allCollections().cbegin(), allCollections().cend());
    groups.append(std::nullopt);
    return groups;
}

QList<Clip> groupClips(const QList<Clip> &clips, std::optional<Collection> shelf)
{
    QList<Clip> group;
    std::copy_if(clips.cbegin(), clips.cend(), std::back_inserter(group),
                 [shelf](const Clip &clip) { return clip.shelf() == shelf; });
    std::stable_sort(group.begin(), group.end(), [](const Clip &left, const Clip &right) {
        return left.createdAt > right.createdAt;
    });
    return group;
}

QString exportLine(qsizetype count, const QString &exportedAt)
{
    const QString noun = count == 1 ? u"clip"_s : u"clips"_s;
    return u"Exported "_s + exportedAt + u" · "_s + QString::number(count) + u' ' + noun + u'\n';
}

} // namespace

QByteArray json(const QList<Clip> &clips, const QDateTime &exportedAt)
{
    QJsonArray array;
    for (const Clip &clip : clips)
        array.append(clipObject(clip));
    const QJsonObject document{
        {u"app"_s, u"Quillmoor"_s},    {u"clips"_s, array},
        {u"count"_s, array.size()},    {u"exportedAt"_s, IsoDate::toText(exportedAt)},
        {u"version"_s, formatVersion},
    };
    // QJsonObject keeps its members sorted by name, and Qt's writer leaves "/" unescaped.
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

QString markdown(const QList<Clip> &clips,
                 const std::function<QString(std::optional<Collection>)> &shelfName,
                 const QDateTime &exportedAt, const QLocale &locale, const QTimeZone &timeZone)
{
    DateWriter dates(locale, timeZone);
    QString document = u"# Quillmoor\n\n"_s + exportLine(clips.size(), dates.text(exportedAt));
    for (const std::optional<Collection> &shelf : groupOrder()) {
        const QList<Clip> group = groupClips(clips, shelf);
        if (group.isEmpty())
            continue;
        document += u"\n## "_s + shelfName(shelf) + u'\n';
        for (const Clip &clip : group)
            document += u'\n' + ClipMarkdown::entry(clip, dates.text(clip.createdAt));
    }
    return document;
}

} // namespace LibraryExport

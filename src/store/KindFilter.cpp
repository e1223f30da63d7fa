/*
 * Ties each KindFilter to its raw text, the clip kinds it covers, the file extensions that narrow
 * it and the search words that name it. The raw-text table is the single source of both the text
 * conversions and the group order. The group lists and the word table are built once, on first
 * use, and kept in function-local statics.
 */
#include "store/KindFilter.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Its order is the order allKindFilters gives and primaryKindFilters cuts, so the first six
// entries must stay the primary groups.
constexpr std::array<std::pair<KindFilter, const char16_t *>, 9> rawTexts{{
    {KindFilter::Links, u"links"},
    {KindFilter::Images, u"images"},
    {KindFilter::Files, u"files"},
    {KindFilter::Code, u"code"},
    {KindFilter::Text, u"text"},
    {KindFilter::Colours, u"colours"},
    {KindFilter::Documents, u"documents"},
    {KindFilter::Video, u"video"},
    {KindFilter::Audio, u"audio"},
}};

} // namespace

// A linear search over nine entries; a value outside the enum reaches Q_UNREACHABLE, and the
// return after it only satisfies the compiler.
QString rawText(KindFilter value)
{
    for (const auto &[group, text] : rawTexts) {
        if (group == value)
            return QString::fromUtf16(text);
    }
    Q_UNREACHABLE();
    return {};
}

// The match is exact and case-sensitive: "Links" gives nullopt, so stored texts must be written as
// in the table.
template<> std::optional<KindFilter> fromRawText<KindFilter>(const QString &text)
{
    for (const auto &[group, raw] : rawTexts) {
        if (text == QStringView(raw))
            return group;
    }
    return std::nullopt;
}

const QList<KindFilter> &allKindFilters()
{
    // C++ initializes the static once, even when first calls come from several threads at the same
    // time.
    static const QList<KindFilter> groups = [] {
        QList<KindFilter> all;
        for (const auto &entry : rawTexts)
            all.append(entry.first);
        return all;
    }();
    return groups;
}

const QList<KindFilter> &primaryKindFilters()
{
    // Links, Images, Files, Code, Text and Colours, which are the first six in table order;
    // Documents, Video and Audio fall outside it.
    static const QList<KindFilter> groups = allKindFilters().first(6);
    return groups;
}

QList<ClipKind> kinds(KindFilter group)
{
    // Documents, Video and Audio all give the File kind, and only extensions() tells them apart
    // from Files and from each other.
    switch (group) {
    case KindFilter::Links:
        return {ClipKind::Url};
    case KindFilter::Images:
        return {ClipKind::Image};
    case KindFilter::Files:
    case KindFilter::Documents:
    case KindFilter::Video:
    case KindFilter::Audio:
        return {ClipKind::File};
    case KindFilter::Code:
        return {ClipKind::Code, ClipKind::Command, ClipKind::Json};
    case KindFilter::Text:
        return {ClipKind::Text, ClipKind::Markdown, ClipKind::Email, ClipKind::Phone,
                ClipKind::Number};
    case KindFilter::Colours:
        return {ClipKind::Color};
    }
    Q_UNREACHABLE();
    return {};
}

QStringList extensions(KindFilter group)
{
    // Only the three file-narrowed groups give a list; the other six give an empty one.
    switch (group) {
    case KindFilter::Documents:
        return {u"pdf"_s,     u"doc"_s, u"docx"_s, u"pages"_s, u"key"_s,
                u"numbers"_s, u"xls"_s, u"xlsx"_s, u"ppt"_s,   u"pptx"_s,
                u"txt"_s,     u"md"_s,  u"rtf"_s,  u"csv"_s,   u"epub"_s};
    case KindFilter::Video:
        return {u"mov"_s, u"mp4"_s, u"m4v"_s, u"avi"_s, u"mkv"_s, u"webm"_s};
    case KindFilter::Audio:
        return {u"mp3"_s, u"m4a"_s, u"wav"_s, u"aac"_s, u"flac"_s, u"aiff"_s, u"ogg"_s};
    case KindFilter::Links:
    case KindFilter::Images:
    case KindFilter::Files:
    case KindFilter::Code:
    case KindFilter::Text:
    case KindFilter::Colours:
        return {};
    }
    Q_UNREACHABLE();
    return {};
}

const QHash<QString, KindFilter> &kindFilterWords()
{
    // Each word appears in one group only; a repeated word would keep the group inserted last.
    // Lookups are exact, so "img" finds Images but "IMG" finds nothing.
    static const QHash<QString, KindFilter> words = [] {
        const std::pair<KindFilter, QStringList> groups[] = {
            {KindFilter::Links, {u"link"_s, u"links"_s, u"url"_s, u"链接"_s}},
            {KindFilter::Images,
             {u"image"_s, u"images"_s, u"img"_s, u"photo"_s, u"图片"_s, u"截图"_s}},
            {KindFilter::Files, {u"file"_s, u"files"_s, u"文件"_s}},
            {KindFilter::Code, {u"code"_s, u"代码"_s, u"command"_s}},
            {KindFilter::Text, {u"text"_s, u"文本"_s, u"note"_s}},
            {KindFilter::Colours, {u"colour"_s, u"color"_s, u"colours"_s, u"colors"_s, u"颜色"_s}},
            {KindFilter::Documents,
             {u"doc"_s, u"docs"_s, u"document"_s, u"documents"_s, u"文档"_s}},
            {KindFilter::Video, {u"video"_s, u"videos"_s, u"视频"_s}},
            {KindFilter::Audio, {u"audio"_s, u"音频"_s}},
        };
        QHash<QString, KindFilter> table;
        for (const auto &[group, groupWords] : groups) {
            for (const QString &word : groupWords)
                table.insert(word, group);
        }
        return table;
    }();
    return words;
}

/*
 * Turns the exportable clips of a LibraryStore into a document for the save dialog, either as JSON
 * or as Markdown with shelf headings. The file is named by the UTC day.
 */
#include "ui/settings/model/ExportFile.h"

#include "base/Log.h"
#include "present/Vocabulary.h"
#include "store/LibraryExport.h"
#include "store/LibraryStore.h"
#include "ui/settings/model/SettingsWords.h"

#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace ExportFile {

QString fileName(Format format, const QDateTime &now)
{
    // Uses UTC, so 01:00 on 10 December at UTC+2 names the file after 9 December.
    return u"Quillmoor "_s + now.toUTC().date().toString(Qt::ISODate) +
           (format == Format::Markdown ? u".md"_s : u".json"_s);
}

QString markdownType()
{
    // Looked up once per process and then kept.
    static const QString type = [] {
        const QMimeType markdown =
            QMimeDatabase().mimeTypeForFile(u"export.md"_s, QMimeDatabase::MatchExtension);
        // A registered type is used only if it is a kind of plain text.
        return markdown.isValid() && markdown.inherits(u"text/plain"_s) ? markdown.name()
                                                                        : u"text/plain"_s;
    }();
    return type;
}

std::optional<SaveDialog::Document> build(Format format, LibraryStore &store, const QDateTime &now)
{
    const std::optional<QList<Clip>> clips = logged("export", [&] { return store.exportable(); });
    // A failed read has already been logged by logged and ends the export.
    if (!clips)
        return std::nullopt;
    SaveDialog::Document document{.suggestedName = fileName(format, now)};
    if (format == Format::Json) {
        document.data = LibraryExport::json(*clips, now);
        document.mimeType = u"application/json"_s;
        return document;
    }
    // Clips on no shelf are grouped under the translated no-shelf heading.
    const auto heading = [](std::optional<Collection> shelf) {
        return shelf ? shelfName(*shelf) : SettingsWords::noShelf();
    };
    document.data = LibraryExport::markdown(*clips, heading, now).toUtf8();
    document.mimeType = markdownType();
    return document;
}

} // namespace ExportFile

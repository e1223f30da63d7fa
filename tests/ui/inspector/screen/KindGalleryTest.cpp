/*
 * Saves gallery pictures of seven clip kinds (text, link, code, colour, markdown, files and a
 * sensitive text), four to a row, in light and dark. Three layouts are pictured: full with actions
 * and editing, compact, and details only.
 */
#include "InspectorGallery.h"

#include <gtest/gtest.h>

namespace {

QString code(int lines)
{
    QStringList written;
    for (int line = 0; line < lines; ++line)
        written.append(line % 3 == 0
                           ? QStringLiteral("const String name = \"line %1\";").arg(line)
                           : QStringLiteral("if (count > %1) return Value(count);").arg(line));
    return written.join(u'\n');
}

// Every entry shares the options given, so one sheet shows all kinds in a single layout.
QList<InspectorGallery::Entry> kinds(const ClipInspector::Options &options)
{
    Clip text =
        clipOf(ClipKind::Text, QStringLiteral("Pick up the dry cleaning before six, ticket 4471"));
    text.collection = Collection::Ideas;
    text.sourceApp = QStringLiteral("org.gnome.TextEditor");
    // The third tag is much longer than the other two.
    text.tags = {QStringLiteral("errands"), QStringLiteral("today"),
                 QStringLiteral("the-history-of-municipal-water-supply-in-nineteenth-century")};
    text.note = QStringLiteral("Closed on Sundays");

    Clip link =
        clipOf(ClipKind::Url, QStringLiteral("https://www.example.org/articles/slow-bread"));
    link.title = QStringLiteral("The slow bread movement and why it matters");
    link.site = QStringLiteral("example.org");
    link.collection = Collection::Read;
    link.readingMinutes = 7;
    link.readingValue = 4;
    link.readingReason = QStringLiteral("Practical, with sources");
    link.summary = QStringLiteral("Long fermentation makes bread easier to digest and tastier.");
    link.ruleSite = QStringLiteral("example.org");

    Clip source = clipOf(ClipKind::Code, code(24));
    source.collection = Collection::Code;

    Clip colour = clipOf(ClipKind::Color, QStringLiteral("#3A7BD5"));

    Clip markdown = clipOf(
        ClipKind::Markdown,
        QStringLiteral(
            "# Launch list\n\n- [x] Write the notes\n- [ ] Tag the release\n\n> Ship on Friday"));
    markdown.collection = Collection::Reference;
    markdown.readingValue = 3;
    markdown.readingReason = QStringLiteral("A checklist worth keeping for the next launch");

    Clip files = clipOf(ClipKind::File,
                        QStringLiteral("/home/ada/Documents/report.pdf\n/tmp/export/data.csv"));

    // Marked sensitive with a note, so the picture shows how a sensitive clip is drawn.
    Clip secret = clipOf(ClipKind::Text, QStringLiteral("sk-live-4f9a8b7c6d5e"));
    secret.sensitive = SensitiveReason::ApiKey;
    secret.note = QStringLiteral("Staging key");

    return {{QStringLiteral("text"), text, options},
            {QStringLiteral("link"), link, options},
            {QStringLiteral("code"), source, options},
            {QStringLiteral("colour"), colour, options},
            {QStringLiteral("markdown"), markdown, options},
            {QStringLiteral("files"), files, options},
            {QStringLiteral("secret"), secret, options}};
}

ClipInspector::Options libraryOptions()
{
    // Callbacks that do nothing but are set, so the layout drawn is the one a host with actions
    // and editing gets.
    ClipInspector::Options options;
    options.perform = [](const ClipVerb &) {};
    options.editing =
        ClipEditing{[](std::optional<Collection>) {}, [](const std::optional<QStringList> &) {},
                    [](const QString &) {}, [] {}};
    return options;
}

TEST(KindGalleryTest, FullLayoutOfEachKind)
{
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        // A new gallery for each appearance gives each sheet its own desk.
        InspectorGallery gallery;
        gallery.shoot(QStringLiteral("full"), appearance, kinds(libraryOptions()), 4);
    }
}

TEST(KindGalleryTest, CompactLayoutOfEachKind)
{
    ClipInspector::Options compact;
    compact.compact = true;
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        InspectorGallery gallery;
        gallery.shoot(QStringLiteral("compact"), appearance, kinds(compact), 4);
    }
}

TEST(KindGalleryTest, DetailsOnlyOfEachKind)
{
    ClipInspector::Options details = libraryOptions();
    // Keeps the editing callbacks but clears perform.
    details.perform = nullptr;
    details.detailsOnly = true;
    for (Appearance appearance : {Appearance::Light, Appearance::Dark}) {
        InspectorGallery gallery;
        gallery.shoot(QStringLiteral("details"), appearance, kinds(details), 4);
    }
}

} // namespace

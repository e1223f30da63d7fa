#pragma once

#include "clips/Clip.h"
#include "present/ClipColor.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which block shows a clip's content in the detail view, and the texts it shows.
namespace KindBlock {

enum class Block {
    None,
    Secret,
    SkillRepository,
    Code,
    Colour,
    Files,
    Markdown,
    ImageText,
    TextBox,
};

Block of(const Clip &clip, bool textIsHeadline);

// What an image clip's text holds after its first line and a blank line: the text read
// from the picture, trimmed; nothing when there is none.
std::optional<QString> recognisedText(const QString &text);
// The paths of a file clip, one per non-empty line.
QStringList filePaths(const QString &text);

struct ColourRow
{
    QString label;
    QString value;
    friend bool operator==(const ColourRow &, const ColourRow &) = default;
};
QList<ColourRow> colourRows(const ClipColor &color);

// The Markdown block's line limit.
std::optional<int> markdownLines(bool compact);
// The line limits of the image text and the text box.
int imageTextLines(bool compact);
std::optional<int> textBoxLines(bool compact);

} // namespace KindBlock

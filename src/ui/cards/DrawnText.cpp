/*
 * Turns a range of a Markdown-built document into the text a copy should hold. between() walks the
 * blocks that touch the range and skips those holding only rules or objects. It joins the rest
 * with newlines, and rowsOf() copies each block's visible characters with each row's list marker
 * put back in front.
 */
#include "ui/cards/DrawnText.h"

#include "ui/cards/MarkdownDocument.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <optional>

namespace {

// Rules and pictures stand in blocks of their own, which hold no text to copy.
bool holdsNoText(const QTextBlock &block)
{
    // A rule's block is known by its format property, whatever characters it holds.
    if (block.blockFormat().hasProperty(MarkdownDocument::ruleColorProperty))
        return true;
    const QString text = block.text();
    // A block that is nothing but object replacement characters is skipped. An empty block is
    // kept, so a blank line still copies as one.
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar character) {
        return character == QChar::ObjectReplacementCharacter;
    });
}

// The part of the block from one position to another.
QString rowsOf(const QTextBlock &block, int from, int to)
{
    QString text;
    int row = 0;
    // A row gets its marker only if its first position lies inside the range, so a row selected
    // from its middle copies without one.
    const auto startRow = [&](int position) {
        if (position < from || position >= to)
            return;
        if (const std::optional<QString> marker = MarkdownDocument::markerOf(block, row))
            text += *marker + u' ';
    };
    startRow(block.position());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        const QString characters = fragment.text();
        // Layout-only characters, images and objects are drawn but are no text. They are skipped,
        // yet rows are still counted over them.
        const bool shown = !format.hasProperty(MarkdownDocument::layoutOnlyProperty) &&
                           !format.isImageFormat() && format.objectType() == 0;
        const bool marker = format.hasProperty(MarkdownDocument::markerProperty);
        for (int i = 0; i < characters.size(); ++i) {
            const int position = fragment.position() + i;
            const QChar character = characters[i];
            if (position >= from && position < to && shown) {
                // A line separator ends a row and becomes a newline; a no-break space becomes a
                // plain space.
                text += character == QChar::LineSeparator ? QChar(u'\n')
                        : character == QChar::Nbsp        ? QChar(u' ')
                                                          : character;
                // After the last character of a marker fragment, one space parts it from the text
                // that follows.
                if (marker && i + 1 == characters.size())
                    text += u' ';
            }
            // Counted even for characters outside the range, so each marker matches its row.
            if (character == QChar::LineSeparator) {
                ++row;
                startRow(position + 1);
            }
        }
    }
    return text;
}

} // namespace

namespace DrawnText {

QString between(const QTextDocument &document, int from, int to)
{
    QString text;
    bool first = true;
    // findBlock gives the block that holds `from`; blocks that start after `to` lie outside the
    // range.
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (holdsNoText(block))
            continue;
        if (!first)
            text += u'\n';
        first = false;
        // Each block is cut to the range and to its own text. A block at 10 with length 6 is read
        // from 10 to at most 15, leaving out its separator.
        text += rowsOf(block, std::max(from, block.position()),
                       std::min(to, block.position() + block.length() - 1));
    }
    return text;
}

} // namespace DrawnText

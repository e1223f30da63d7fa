/*
 * Splits Markdown blocks into pieces whose text stays within MarkdownPieces::limit, marking every
 * piece after a block's first as joined. Headings, paragraphs and quotes are cut at spaces, code
 * is regrouped by lines and lists by items, all through cutAtSpaces; images and rules pass through
 * whole.
 */
#include "present/MarkdownPieces.h"

namespace {

// Each part is parsed alone, so an inline form spanning a cut is parsed in two halves.
void appendText(QList<MarkdownPiece> &pieces, const MarkdownBlock &block)
{
    const QStringList parts = MarkdownPieces::cutAtSpaces(block.text, MarkdownPieces::limit);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        MarkdownPiece piece{.block = block, .joined = i > 0};
        piece.block.text = parts[i];
        piece.inlines.append(MarkdownInline::parse(parts[i]));
        pieces.append(std::move(piece));
    }
}

void appendCode(QList<MarkdownPiece> &pieces, const MarkdownBlock &block)
{
    QStringList chunk;
    qsizetype size = 0;
    bool joined = false;
    const auto close = [&] {
        pieces.append({.block = MarkdownBlock::code(chunk.join(u'\n')), .joined = joined});
        chunk.clear();
        size = 0;
        joined = true;
    };
    for (const QStringView line : QStringView(block.text).split(u'\n')) {
        for (const QString &part : MarkdownPieces::cutAtSpaces(line, MarkdownPieces::limit)) {
            // size adds one per part for the newline join inserts: with limit 10, "abcd" and
            // "efgh" reach size 10, so a next part "ij" closes the chunk "abcd\nefgh".
            if (size + part.size() > MarkdownPieces::limit && !chunk.isEmpty())
                close();
            chunk.append(part);
            size += part.size() + 1;
        }
    }
    // The last chunk is always closed, so even an empty code block yields one piece.
    close();
}

void appendList(QList<MarkdownPiece> &pieces, const MarkdownBlock &block)
{
    MarkdownPiece piece{.block = MarkdownBlock::list({}, block.ordered)};
    qsizetype size = 0;
    int number = 1;
    for (const QString &item : block.items) {
        // Item sizes are summed without separators, and an item longer than the limit is kept
        // whole in its own piece.
        if (size + item.size() > MarkdownPieces::limit && !piece.block.items.isEmpty()) {
            // number is the ordinal of the item about to be added: if items 1 and 2 fill a piece,
            // the next starts at firstNumber 3.
            pieces.append(std::exchange(piece, {.block = MarkdownBlock::list({}, block.ordered),
                                                .joined = true,
                                                .firstNumber = number}));
            size = 0;
        }
        piece.block.items.append(item);
        piece.inlines.append(MarkdownInline::parse(item));
        size += item.size();
        ++number;
    }
    pieces.append(std::move(piece));
}

} // namespace

namespace MarkdownPieces {

QList<MarkdownPiece> of(const QList<MarkdownBlock> &blocks)
{
    QList<MarkdownPiece> pieces;
    for (const MarkdownBlock &block : blocks) {
        switch (block.type) {
        case MarkdownBlock::Type::Heading:
        case MarkdownBlock::Type::Paragraph:
        case MarkdownBlock::Type::Quote:
            appendText(pieces, block);
            break;
        case MarkdownBlock::Type::Code:
            appendCode(pieces, block);
            break;
        case MarkdownBlock::Type::List:
            appendList(pieces, block);
            break;
        case MarkdownBlock::Type::Image:
        case MarkdownBlock::Type::Rule:
            pieces.append({.block = block});
            break;
        }
    }
    return pieces;
}

QStringList cutAtSpaces(QStringView text, qsizetype limit)
{
    QStringList parts;
    while (text.size() > limit) {
        // Cut just after the last space among the first limit characters, or hard at limit when
        // there is none: with limit 10, "hello world again" gives "hello ", "world " and "again".
        qsizetype cut = text.first(limit).lastIndexOf(u' ');
        cut = cut > 0 ? cut + 1 : limit;
        // A cut never parts a surrogate pair.
        if (text[cut - 1].isHighSurrogate())
            --cut;
        parts.append(text.first(cut).toString());
        text = text.sliced(cut);
    }
    parts.append(text.toString());
    return parts;
}

} // namespace MarkdownPieces

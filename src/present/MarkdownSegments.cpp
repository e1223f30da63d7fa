#include "present/MarkdownSegments.h"

#include <functional>

namespace {

// Runs a list holds before it takes all the room its text may need.
constexpr qsizetype segmentRunsBeforeRoom = 1024;

// Hands over the text's pieces in order, each cut at the last space before the limit (or at
// the limit when there is none), one at a time. An empty text is one empty piece.
template<typename Take> void forEachPiece(QStringView text, qsizetype limit, Take take)
{
    do {
        qsizetype cut = text.size();
        if (cut > limit) {
            cut = text.first(limit).lastIndexOf(u' ');
            cut = cut > 0 ? cut + 1 : limit;
            // A cut never parts a surrogate pair.
            if (text[cut - 1].isHighSurrogate())
                --cut;
        }
        take(text.first(cut));
        text = text.sliced(cut);
    } while (!text.isEmpty());
}

// The most segments and characters a text's blocks can make.
struct Room
{
    qsizetype segments = 0;
    qsizetype characters = 0;
};

// Turns blocks into segments one at a time, so that blocks handed over as they are parsed are
// never all held at once.
class SegmentBuilder
{
public:
    explicit SegmentBuilder(std::function<Room()> room)
        : m_room(std::move(room))
    {}

    void add(MarkdownBlock &&block);
    MarkdownSegmentList finish();

private:
    void append(MarkdownSegment &&segment);
    void addText(MarkdownBlock &&block);
    void addCode(const MarkdownBlock &block);
    void addList(const MarkdownBlock &block);

    MarkdownSegmentList m_segments;
    // Emptied once the list has taken its room.
    std::function<Room()> m_room;
    MarkdownInline::SharingParser m_inline;
    // The last short text block's text and inline text: a run of blocks that repeat it, the
    // cheapest way to write a huge article, holds one copy.
    QString m_lastText;
    QList<InlineText> m_lastInlines;
};

void SegmentBuilder::append(MarkdownSegment &&segment)
{
    m_segments.append(std::move(segment));
    // Repeated blocks make few runs and need no room. Blocks that differ take room for all the
    // segments their text may make at once, which spares an article of many small blocks the
    // copies of a list that grows; room that is never used is never touched.
    if (m_room && m_segments.runs() > segmentRunsBeforeRoom) {
        const Room room = std::exchange(m_room, {})();
        m_segments.reserve(room.segments, room.characters);
    }
}

MarkdownSegmentList SegmentBuilder::finish()
{
    m_segments.squeeze();
    return std::move(m_segments);
}

void SegmentBuilder::add(MarkdownBlock &&block)
{
    switch (block.type) {
    case MarkdownBlock::Type::Heading:
    case MarkdownBlock::Type::Paragraph:
    case MarkdownBlock::Type::Quote:
        addText(std::move(block));
        break;
    case MarkdownBlock::Type::Code:
        addCode(block);
        break;
    case MarkdownBlock::Type::List:
        addList(block);
        break;
    case MarkdownBlock::Type::Image:
    case MarkdownBlock::Type::Rule:
        append({.block = std::move(block)});
        break;
    }
}

void SegmentBuilder::addText(MarkdownBlock &&block)
{
    // A block that fits keeps its text rather than a copy.
    if (block.text.size() <= MarkdownSegments::limit) {
        if (m_lastInlines.isEmpty() || block.text != m_lastText) {
            m_lastText = block.text;
            m_lastInlines = {m_inline.parse(m_lastText)};
        } else if (!block.text.isSharedWith(m_lastText)) {
            block.text = m_lastText;
        }
        append({.block = std::move(block), .inlines = m_lastInlines});
        return;
    }
    // Only one piece is held beside the block at a time.
    bool joined = false;
    forEachPiece(block.text, MarkdownSegments::limit, [&](QStringView piece) {
        MarkdownSegment segment{.block = block, .joined = std::exchange(joined, true)};
        segment.block.text = piece.toString();
        segment.inlines.append(m_inline.parse(segment.block.text));
        append(std::move(segment));
    });
}

void SegmentBuilder::addCode(const MarkdownBlock &block)
{
    QStringList chunk;
    qsizetype size = 0;
    bool joined = false;
    const auto close = [&] {
        append({.block = MarkdownBlock::code(chunk.join(u'\n')), .joined = joined});
        chunk.clear();
        size = 0;
        joined = true;
    };
    for (const QStringView line : QStringView(block.text).split(u'\n')) {
        for (const QString &part : MarkdownSegments::cutAtSpaces(line, MarkdownSegments::limit)) {
            if (size + part.size() > MarkdownSegments::limit && !chunk.isEmpty())
                close();
            chunk.append(part);
            size += part.size() + 1;
        }
    }
    close();
}

void SegmentBuilder::addList(const MarkdownBlock &block)
{
    const qsizetype length = block.items.size();
    MarkdownSegment segment{.block = MarkdownBlock::list({}, block.ordered), .listLength = length};
    qsizetype size = 0;
    int number = 1;
    for (const QString &item : block.items) {
        if (size + item.size() > MarkdownSegments::limit && !segment.block.items.isEmpty()) {
            append(std::exchange(segment, {.block = MarkdownBlock::list({}, block.ordered),
                                           .joined = true,
                                           .firstNumber = number,
                                           .listLength = length}));
            size = 0;
        }
        segment.block.items.append(item);
        segment.inlines.append(m_inline.parse(item));
        size += item.size();
        ++number;
    }
    append(std::move(segment));
}

// The most segments a text can make: one per line with text, plus the pieces that text longer
// than the limit is cut into.
qsizetype mostSegments(QStringView markdown)
{
    qsizetype lines = 0;
    bool lineHasText = false;
    for (const QChar c : markdown) {
        if (c == u'\n') {
            lines += lineHasText;
            lineHasText = false;
        } else if (!lineHasText) {
            lineHasText = c != u'\r' && !MarkdownBlocks::isWhiteSpace(c.unicode());
        }
    }
    return lines + lineHasText + 2 * markdown.size() / MarkdownSegments::limit + 1;
}

} // namespace

namespace MarkdownSegments {

MarkdownSegmentList of(const QList<MarkdownBlock> &blocks)
{
    SegmentBuilder builder([&blocks] {
        Room room{.segments = blocks.size()};
        for (const MarkdownBlock &block : blocks) {
            room.characters += 2 * block.text.size();
            for (const QString &item : block.items)
                room.characters += 2 * item.size();
        }
        return room;
    });
    for (const MarkdownBlock &block : blocks)
        builder.add(MarkdownBlock(block));
    return builder.finish();
}

MarkdownSegmentList parse(QStringView markdown, const std::optional<QString> &dropTitle)
{
    // A block's text and its inline text are each at most as long as the Markdown they come from.
    SegmentBuilder builder([markdown] {
        return Room{.segments = mostSegments(markdown), .characters = 2 * markdown.size()};
    });
    MarkdownBlocks::parse(markdown, dropTitle,
                          [&builder](MarkdownBlock &&block) { builder.add(std::move(block)); });
    return builder.finish();
}

QStringList cutAtSpaces(QStringView text, qsizetype limit)
{
    QStringList parts;
    forEachPiece(text, limit, [&parts](QStringView piece) { parts.append(piece.toString()); });
    return parts;
}

} // namespace MarkdownSegments

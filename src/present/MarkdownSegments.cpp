#include "present/MarkdownSegments.h"

#include <sys/mman.h>

namespace {

// Fresh memory comes a page at a time, and each 4 KiB page can cost tens of microseconds in a
// virtual machine: a list of tens of megabytes, as an article of tiny blocks makes, asks for
// huge pages instead.
void preferHugePages(const void *data, qsizetype bytes)
{
    constexpr quintptr huge = 2 * 1024 * 1024;
    const quintptr begin = (quintptr(data) + huge - 1) & ~(huge - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(huge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// Turns blocks into segments one at a time, so that blocks handed over as they are parsed are
// never all held at once.
class SegmentBuilder
{
public:
    void reserve(qsizetype segments);
    void add(MarkdownBlock &&block);
    QList<MarkdownSegment> finish();

private:
    void addText(MarkdownBlock &&block);
    void addCode(const MarkdownBlock &block);
    void addList(const MarkdownBlock &block);

    QList<MarkdownSegment> m_segments;
    MarkdownInline::SharingParser m_inline;
    // The last short text block's text and inline text: a run of blocks that repeat it, the
    // cheapest way to write a huge article, holds one copy.
    QString m_lastText;
    QList<InlineText> m_lastInlines;
};

void SegmentBuilder::reserve(qsizetype segments)
{
    m_segments.reserve(segments);
    preferHugePages(m_segments.constData(),
                    m_segments.capacity() * qsizetype(sizeof(MarkdownSegment)));
}

QList<MarkdownSegment> SegmentBuilder::finish()
{
    // Room reserved for far more segments than came is given back: the copy that takes is
    // then small beside the room.
    if (m_segments.capacity() > 2 * m_segments.size())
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
        m_segments.append({.block = std::move(block)});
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
        } else {
            block.text = m_lastText;
        }
        m_segments.append({.block = std::move(block), .inlines = m_lastInlines});
        return;
    }
    const QStringList parts = MarkdownSegments::cutAtSpaces(block.text, MarkdownSegments::limit);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        MarkdownSegment segment{.block = block, .joined = i > 0};
        segment.block.text = parts[i];
        segment.inlines.append(m_inline.parse(parts[i]));
        m_segments.append(std::move(segment));
    }
}

void SegmentBuilder::addCode(const MarkdownBlock &block)
{
    QStringList chunk;
    qsizetype size = 0;
    bool joined = false;
    const auto close = [&] {
        m_segments.append({.block = MarkdownBlock::code(chunk.join(u'\n')), .joined = joined});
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
            m_segments.append(
                std::exchange(segment, {.block = MarkdownBlock::list({}, block.ordered),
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
    m_segments.append(std::move(segment));
}

// The most segments a text can make: one per line with text, plus the pieces that text longer
// than the limit is cut into. Reserving as many spares an article of many small blocks the
// copies of a list that grows, and room that is never used is never touched.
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

QList<MarkdownSegment> of(const QList<MarkdownBlock> &blocks)
{
    SegmentBuilder builder;
    builder.reserve(blocks.size());
    for (const MarkdownBlock &block : blocks)
        builder.add(MarkdownBlock(block));
    return builder.finish();
}

QList<MarkdownSegment> parse(QStringView markdown, const std::optional<QString> &dropTitle)
{
    SegmentBuilder builder;
    builder.reserve(mostSegments(markdown));
    MarkdownBlocks::parse(markdown, dropTitle,
                          [&builder](MarkdownBlock &&block) { builder.add(std::move(block)); });
    return builder.finish();
}

QStringList cutAtSpaces(QStringView text, qsizetype limit)
{
    QStringList parts;
    while (text.size() > limit) {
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

} // namespace MarkdownSegments

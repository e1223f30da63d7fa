#include "present/MarkdownSegments.h"

namespace {

// Turns blocks into segments one at a time, so that blocks handed over as they are parsed are
// never all held at once.
class SegmentBuilder
{
public:
    void reserve(qsizetype blocks) { m_segments.reserve(blocks); }
    void add(MarkdownBlock &&block);
    QList<MarkdownSegment> finish() { return std::move(m_segments); }

private:
    void addText(MarkdownBlock &&block);
    void addCode(const MarkdownBlock &block);
    void addList(const MarkdownBlock &block);

    QList<MarkdownSegment> m_segments;
    MarkdownInline::SharingParser m_inline;
};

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
        InlineText inlines = m_inline.parse(block.text);
        m_segments.append({.block = std::move(block), .inlines = {std::move(inlines)}});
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

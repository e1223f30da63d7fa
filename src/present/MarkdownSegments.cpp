#include "present/MarkdownSegments.h"

namespace {

void appendText(QList<MarkdownSegment> &segments, const MarkdownBlock &block)
{
    // A block that fits keeps its text rather than a copy.
    if (block.text.size() <= MarkdownSegments::limit) {
        segments.append({.block = block, .inlines = {MarkdownInline::parse(block.text)}});
        return;
    }
    const QStringList parts = MarkdownSegments::cutAtSpaces(block.text, MarkdownSegments::limit);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        MarkdownSegment segment{.block = block, .joined = i > 0};
        segment.block.text = parts[i];
        segment.inlines.append(MarkdownInline::parse(parts[i]));
        segments.append(std::move(segment));
    }
}

void appendCode(QList<MarkdownSegment> &segments, const MarkdownBlock &block)
{
    QStringList chunk;
    qsizetype size = 0;
    bool joined = false;
    const auto close = [&] {
        segments.append({.block = MarkdownBlock::code(chunk.join(u'\n')), .joined = joined});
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

void appendList(QList<MarkdownSegment> &segments, const MarkdownBlock &block)
{
    const qsizetype length = block.items.size();
    MarkdownSegment segment{.block = MarkdownBlock::list({}, block.ordered), .listLength = length};
    qsizetype size = 0;
    int number = 1;
    for (const QString &item : block.items) {
        if (size + item.size() > MarkdownSegments::limit && !segment.block.items.isEmpty()) {
            segments.append(std::exchange(segment, {.block = MarkdownBlock::list({}, block.ordered),
                                                    .joined = true,
                                                    .firstNumber = number,
                                                    .listLength = length}));
            size = 0;
        }
        segment.block.items.append(item);
        segment.inlines.append(MarkdownInline::parse(item));
        size += item.size();
        ++number;
    }
    segments.append(std::move(segment));
}

} // namespace

namespace MarkdownSegments {

QList<MarkdownSegment> of(const QList<MarkdownBlock> &blocks)
{
    QList<MarkdownSegment> segments;
    segments.reserve(blocks.size());
    for (const MarkdownBlock &block : blocks) {
        switch (block.type) {
        case MarkdownBlock::Type::Heading:
        case MarkdownBlock::Type::Paragraph:
        case MarkdownBlock::Type::Quote:
            appendText(segments, block);
            break;
        case MarkdownBlock::Type::Code:
            appendCode(segments, block);
            break;
        case MarkdownBlock::Type::List:
            appendList(segments, block);
            break;
        case MarkdownBlock::Type::Image:
        case MarkdownBlock::Type::Rule:
            segments.append({.block = block});
            break;
        }
    }
    return segments;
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

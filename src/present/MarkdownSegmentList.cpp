/*
 * Keeps Markdown segments compactly: equal consecutive segments collapse into one entry with a
 * repeat count, and every string lives in one flat UTF-16 buffer addressed by start and length.
 * Items, inline texts, runs and urls each have a table that entries slice into. append encodes
 * through stored and store, segment rebuilds one entry, and the iterator repeats each entry length
 * times.
 */
#include "present/MarkdownSegmentList.h"

#include <algorithm>
#include <span>

MarkdownSegmentList::const_iterator &MarkdownSegmentList::const_iterator::operator++()
{
    // Reaching the current entry's length moves to the next entry's first copy; m_entry must still
    // name an entry.
    if (++m_copy == m_list->m_entries[m_entry].length) {
        ++m_entry;
        m_copy = 0;
    }
    return *this;
}

MarkdownSegmentList::const_iterator MarkdownSegmentList::const_iterator::operator++(int)
{
    const const_iterator before = *this;
    ++*this;
    return before;
}

void MarkdownSegmentList::reserve(qsizetype segments, qsizetype characters)
{
    m_entries.reserve(segments);
    // Most segments have one inline text in one run.
    m_inlines.reserve(segments);
    m_inlineRuns.reserve(segments);
    m_text.reserve(characters);
}

void MarkdownSegmentList::squeeze()
{
    m_last = {};
    // The copy that squeezing takes is then small beside the room.
    const auto squeezeSparse = [](auto &table) {
        // Capacity 100 with size 40 is shrunk; capacity 70 with size 40 is kept.
        if (table.capacity() > 2 * table.size())
            table.shrink_to_fit();
    };
    squeezeSparse(m_text);
    squeezeSparse(m_items);
    squeezeSparse(m_inlines);
    squeezeSparse(m_inlineRuns);
    squeezeSparse(m_urls);
    squeezeSparse(m_entries);
}

void MarkdownSegmentList::append(MarkdownSegment &&segment)
{
    // m_size counts repeats too, while a repeat only lengthens the last entry.
    ++m_size;
    if (!m_entries.empty() && segment == m_last) {
        ++m_entries.back().length;
        return;
    }
    m_entries.push_back(stored(segment));
    m_last = std::move(segment);
}

MarkdownSegmentList::Stretch MarkdownSegmentList::store(const QString &text)
{
    const Stretch stored{.start = qsizetype(m_text.size()), .length = text.size()};
    // Stretches hold offsets, not pointers, so they stay valid as the buffer grows.
    m_text.insert(m_text.end(), text.utf16(), text.utf16() + text.size());
    return stored;
}

MarkdownSegmentList::Stretch
MarkdownSegmentList::storeUnlessSame(const QString &text, const QString &same, Stretch stretch)
{
    // A text shared with or equal to the block's own reuses its stretch; the shared-data check
    // skips comparing characters.
    return text.isSharedWith(same) || text == same ? stretch : store(text);
}

MarkdownSegmentList::Entry MarkdownSegmentList::stored(const MarkdownSegment &segment)
{
    const MarkdownBlock &block = segment.block;
    Entry entry{.type = block.type,
                .ordered = block.ordered,
                .joined = segment.joined,
                .level = quint8(block.level),
                .firstNumber = segment.firstNumber,
                .listLength = segment.listLength,
                .text = store(block.text)};
    entry.items.start = qsizetype(m_items.size());
    for (const QString &item : block.items)
        m_items.push_back(store(item));
    entry.items.length = block.items.size();
    entry.inlines.start = qsizetype(m_inlines.size());
    for (qsizetype i = 0; i < segment.inlines.size(); ++i) {
        const InlineText &inlineText = segment.inlines[i];
        // An inline text without inline forms is its block's text or item.
        const bool item = i < block.items.size();
        // Inline i pairs with item i while i is below the item count, else with the block text,
        // which is the only pairing a block without items has.
        const StoredInline stored{
            .text = item ? storeUnlessSame(inlineText.text, block.items[i],
                                           m_items[entry.items.start + i])
                         : storeUnlessSame(inlineText.text, block.text, entry.text),
            .runs = {.start = qsizetype(m_inlineRuns.size()), .length = inlineText.runs.size()}};
        m_inlineRuns.insert(m_inlineRuns.end(), inlineText.runs.cbegin(), inlineText.runs.cend());
        m_inlines.push_back(stored);
    }
    entry.inlines.length = segment.inlines.size();
    // Only a non-empty url takes a table slot; segment reads it when the index is non-negative.
    if (!block.url.isEmpty()) {
        entry.url = qsizetype(m_urls.size());
        m_urls.push_back(block.url);
    }
    return entry;
}

QString MarkdownSegmentList::text(Stretch stretch) const
{
    return QString(reinterpret_cast<const QChar *>(m_text.data() + stretch.start), stretch.length);
}

MarkdownSegment MarkdownSegmentList::segment(qsizetype index) const
{
    // index counts entries, not segments, so every repeat of an entry reads back as the same
    // segment.
    const Entry &entry = m_entries[index];
    MarkdownSegment segment{
        .joined = entry.joined, .firstNumber = entry.firstNumber, .listLength = entry.listLength};
    MarkdownBlock &block = segment.block;
    block.type = entry.type;
    block.ordered = entry.ordered;
    block.level = entry.level;
    block.text = text(entry.text);
    for (const Stretch &item : std::span(m_items.data() + entry.items.start, entry.items.length))
        block.items.append(text(item));
    if (entry.url >= 0)
        block.url = m_urls[entry.url];
    for (const StoredInline &stored :
         std::span(m_inlines.data() + entry.inlines.start, entry.inlines.length)) {
        // A text stored once is read once.
        const bool blockText =
            stored.text.start == entry.text.start && stored.text.length == entry.text.length;
        segment.inlines.append(
            {.text = blockText ? block.text : text(stored.text),
             .runs = QList(m_inlineRuns.begin() + stored.runs.start,
                           m_inlineRuns.begin() + stored.runs.start + stored.runs.length)});
    }
    return segment;
}

MarkdownSegmentList::operator QList<MarkdownSegment>() const
{
    QList<MarkdownSegment> segments;
    segments.reserve(m_size);
    for (const MarkdownSegment &segment : *this)
        segments.append(segment);
    return segments;
}

bool operator==(const MarkdownSegmentList &a, const MarkdownSegmentList &b)
{
    // Both sides are compared as expanded sequences, one segment per repeat.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

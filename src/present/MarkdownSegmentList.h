#pragma once

#include "present/MarkdownBlocks.h"
#include "present/MarkdownInline.h"

#include <iterator>
#include <vector>

// An article block cut to a size that one step of setting can take, with its inline text
// already parsed, so that all parsing can run off the main thread.
struct MarkdownSegment
{
    // A code segment holds its own lines; a list segment its own items.
    MarkdownBlock block;
    // One for a heading, paragraph or quote; one per item of a list.
    QList<InlineText> inlines;
    // Continues the segment before it without a gap.
    bool joined = false;
    // The number of an ordered list segment's first item.
    int firstNumber = 1;
    // The number of items of the whole list a list segment belongs to, so that every segment
    // sets its markers in a column of the same width.
    qsizetype listLength = 0;

    friend bool operator==(const MarkdownSegment &, const MarkdownSegment &) = default;
};
Q_DECLARE_TYPEINFO(MarkdownSegment, Q_RELOCATABLE_TYPE);

// An article's segments in order. A segment's texts, items, inline runs and address are held
// in a few tables shared by all segments, so that an article of hundreds of thousands of small
// blocks takes a few large allocations rather than several small ones per block; a segment is
// put together when it is read. A run of equal segments, the cheapest way to write a huge
// article, is held once with its length.
class MarkdownSegmentList
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = MarkdownSegment;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = MarkdownSegment;

        const_iterator() = default;
        MarkdownSegment operator*() const { return m_list->segment(m_entry); }
        const_iterator &operator++();
        const_iterator operator++(int);

        friend bool operator==(const const_iterator &a, const const_iterator &b)
        {
            return a.m_entry == b.m_entry && a.m_copy == b.m_copy;
        }

    private:
        friend class MarkdownSegmentList;
        const_iterator(const MarkdownSegmentList *list, qsizetype entry)
            : m_list(list)
            , m_entry(entry)
        {}

        const MarkdownSegmentList *m_list = nullptr;
        qsizetype m_entry = 0;
        // How many copies of the entry's segment came before this one.
        qsizetype m_copy = 0;
    };

    // Room for this many segments and characters at once, so that the tables do not grow by
    // copies; room that is never used is never touched.
    void reserve(qsizetype segments, qsizetype characters);
    // Gives back room reserved for far more than came.
    void squeeze();
    void append(MarkdownSegment &&segment);

    qsizetype size() const { return m_size; }
    // How many runs of equal segments it holds.
    qsizetype runs() const { return m_entries.size(); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_entries.size()); }

    // The segments one by one, for a reader that looks them up by their place.
    operator QList<MarkdownSegment>() const;

    friend bool operator==(const MarkdownSegmentList &a, const MarkdownSegmentList &b);

private:
    // A stretch of one of the tables.
    struct Stretch
    {
        qsizetype start = 0;
        qsizetype length = 0;
    };
    struct StoredInline
    {
        Stretch text;
        Stretch runs;
    };
    // A segment as the tables hold it, and how many times it comes in a row.
    struct Entry
    {
        MarkdownBlock::Type type = MarkdownBlock::Type::Paragraph;
        bool ordered = false;
        bool joined = false;
        quint8 level = 0;
        int firstNumber = 1;
        qsizetype listLength = 0;
        Stretch text;
        Stretch items;
        Stretch inlines;
        // The address's place in its table, or -1.
        qsizetype url = -1;
        qsizetype length = 1;
    };

    MarkdownSegment segment(qsizetype entry) const;
    QString text(Stretch stretch) const;
    Stretch store(const QString &text);
    // A text equal to `same`, already stored at `stretch`, is not stored again.
    Stretch storeUnlessSame(const QString &text, const QString &same, Stretch stretch);
    Entry stored(const MarkdownSegment &segment);

    std::vector<char16_t> m_text;
    std::vector<Stretch> m_items;
    std::vector<StoredInline> m_inlines;
    std::vector<InlineRun> m_inlineRuns;
    std::vector<QUrl> m_urls;
    std::vector<Entry> m_entries;
    // The segment last appended, to tell a repeat of it.
    MarkdownSegment m_last;
    qsizetype m_size = 0;
};

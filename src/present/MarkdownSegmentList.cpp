#include "present/MarkdownSegmentList.h"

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

} // namespace

MarkdownSegmentList::const_iterator &MarkdownSegmentList::const_iterator::operator++()
{
    if (++m_copy == m_run->length) {
        ++m_run;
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

void MarkdownSegmentList::reserve(qsizetype runs)
{
    m_runs.reserve(runs);
    preferHugePages(m_runs.constData(), m_runs.capacity() * qsizetype(sizeof(Run)));
}

void MarkdownSegmentList::squeeze()
{
    // The copy that squeezing takes is then small beside the room.
    if (m_runs.capacity() > 2 * m_runs.size())
        m_runs.squeeze();
}

void MarkdownSegmentList::append(MarkdownSegment &&segment)
{
    ++m_size;
    if (!m_runs.isEmpty() && m_runs.constLast().segment == segment)
        ++m_runs.last().length;
    else
        m_runs.append({.segment = std::move(segment)});
}

MarkdownSegmentList::operator QList<MarkdownSegment>() const
{
    QList<MarkdownSegment> segments;
    segments.reserve(m_size);
    for (const MarkdownSegment &segment : *this)
        segments.append(segment);
    return segments;
}

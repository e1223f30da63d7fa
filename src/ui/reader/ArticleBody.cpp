/*
 * Adds link handling and word selection to paged text. Tooltips read the character format under
 * the pointer on the page it falls on, and a double click selects the word there. Tab and
 * Shift+Tab select the next or previous link, found by linkAfter and linkBefore as they walk pages
 * and blocks through linksIn. Return on a selection that exactly covers one link emits
 * linkActivated for it.
 */
#include "ui/reader/ArticleBody.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QToolTip>

#include <algorithm>

ArticleBody::ArticleBody(QWidget *parent)
    : PagedText(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

bool ArticleBody::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || isEmpty())
        return PagedText::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QPointF at = inText(help->pos());
    const qsizetype index = pageAt(at.y());
    const QString tip =
        page(index).documentLayout()->formatAt(onPage(index, at)).toCharFormat().toolTip();
    // An empty title hides any tooltip left from an earlier link, and the event counts as handled
    // either way.
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    return true;
}

void ArticleBody::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || isEmpty())
        return PagedText::mouseDoubleClickEvent(event);
    // The point becomes a page and position, and the word is found with a cursor on that page's
    // document, so the selection never spans two pages.
    const Spot spot = spotAt(inText(event->position()));
    QTextCursor word = cursorOn(spot.page);
    word.setPosition(spot.position);
    word.select(QTextCursor::WordUnderCursor);
    select({spot.page, word.selectionStart()}, {spot.page, word.selectionEnd()});
    offerSelection();
}

void ArticleBody::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // selectedLink is only asked for on Return or Enter; other keys, and Return with no link
    // selected, go on to the paged text.
    if (const std::optional<Link> link = enter ? selectedLink() : std::nullopt)
        return emit linkActivated(QUrl(link->href));
    PagedText::keyPressEvent(event);
}

// Tab goes from link to link through the article, as in a browser, and leaves it after the
// last; Return opens the link it is on.
bool ArticleBody::focusNextPrevChild(bool next)
{
    // Forward searches start at the selection's far end and backward ones at its near end, so the
    // link already selected is skipped: with a link at 10–14 selected, Tab looks from 14 and the
    // link starting at 10 no longer qualifies.
    const auto [first, last] = std::minmax(anchor(), cursor());
    if (const std::optional<Link> link = next ? linkAfter(last) : linkBefore(first)) {
        select(link->start, link->end);
        showOffset(offsetOf(link->start));
        return true;
    }
    // With no link further on, the usual focus chain takes over and focus leaves the body.
    return PagedText::focusNextPrevChild(next);
}

void ArticleBody::addLinkActions(QMenu &menu, const QPointF &point)
{
    if (const QString link = anchorAt(point); !link.isEmpty()) {
        menu.addAction(tr("Copy Link Location"), this,
                       [link] { QApplication::clipboard()->setText(link); });
    }
}

QList<ArticleBody::Link> ArticleBody::linksIn(qsizetype page, const QTextBlock &block) const
{
    QList<Link> links;
    // Touching fragments with the same address are merged, so a link split by a format change
    // becomes one: runs 5–8 and 8–12 to one address give a single link 5–12.
    for (auto run = block.begin(); !run.atEnd(); ++run) {
        const QTextFragment fragment = run.fragment();
        const QTextCharFormat format = fragment.charFormat();
        // Anchors without an address are not links.
        if (!format.isAnchor() || format.anchorHref().isEmpty())
            continue;
        const Spot start{page, fragment.position()};
        const Spot end{page, fragment.position() + fragment.length()};
        if (!links.isEmpty() && links.last().end == start &&
            links.last().href == format.anchorHref())
            links.last().end = end;
        else
            links.append({start, end, format.anchorHref()});
    }
    return links;
}

std::optional<ArticleBody::Link> ArticleBody::linkAfter(Spot spot) const
{
    for (qsizetype index = spot.page; index < pageCount(); ++index) {
        // Only the page holding the spot is searched from the spot; each later page starts at 0.
        const int from = index == spot.page ? spot.position : 0;
        for (QTextBlock block = page(index).findBlock(from); block.isValid();
             block = block.next()) {
            for (const Link &link : linksIn(index, block)) {
                // The block holding the spot may have links before it, and those are passed over.
                if (link.start >= Spot{index, from})
                    return link;
            }
        }
    }
    return std::nullopt;
}

std::optional<ArticleBody::Link> ArticleBody::linkBefore(Spot spot) const
{
    // The clamp keeps a spot past the last page inside the range; with no pages the start is -1
    // and the loop never runs.
    for (qsizetype index = std::min(spot.page, pageCount() - 1); index >= 0; --index) {
        const QTextDocument &document = page(index);
        // Pages before the spot's page are searched from their last character, which is
        // characterCount minus one.
        const int to = index == spot.page ? spot.position : document.characterCount() - 1;
        for (QTextBlock block = document.findBlock(to); block.isValid(); block = block.previous()) {
            const QList<Link> links = linksIn(index, block);
            // Links are tried from last to first, so the nearest one ending at or before the spot
            // wins.
            for (auto link = links.rbegin(); link != links.rend(); ++link) {
                if (link->end <= Spot{index, to})
                    return *link;
            }
        }
    }
    return std::nullopt;
}

std::optional<ArticleBody::Link> ArticleBody::selectedLink() const
{
    const auto [first, last] = std::minmax(anchor(), cursor());
    if (first == last)
        return std::nullopt;
    // Only the first link starting at or after the selection's start can begin there, and it must
    // also end exactly at the selection's end.
    const std::optional<Link> link = linkAfter(first);
    if (link && link->start == first && link->end == last)
        return link;
    return std::nullopt;
}

#include "moc_ArticleBody.cpp"

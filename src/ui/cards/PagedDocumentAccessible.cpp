/*
 * Gives assistive tools a read-only, multi-line text view of a paged document, with offsets
 * counted over the whole text rather than page by page. A factory, installed once, makes the
 * interface for a widget whose class name is the paged document's. Every text, cursor and
 * selection call then goes through the document's offset methods, so a tool never sees the pages.
 * There is at most one selection, index 0, and only while it is not empty.
 */
#include "ui/cards/PagedDocumentAccessible.h"

#include "ui/cards/PagedDocument.h"

#include <mutex>

namespace {

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    // Matched by exact class name: a subclass has another name and gets no interface from here.
    if (className == QLatin1String(PagedDocument::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new PagedDocumentAccessible(static_cast<PagedDocument *>(object));
    return nullptr;
}

} // namespace

PagedDocumentAccessible::PagedDocumentAccessible(PagedDocument *document)
    : QAccessibleWidget(document, QAccessible::EditableText)
{}

void PagedDocumentAccessible::install()
{
    // However often install is called, and from wherever, the flag lets the factory be installed
    // only once.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(interfaceFor); });
}

PagedDocument *PagedDocumentAccessible::document() const
{
    return static_cast<PagedDocument *>(widget());
}

void *PagedDocumentAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The text interface is this object itself; every other kind is left to the widget's
    // interface.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State PagedDocumentAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString PagedDocumentAccessible::text(QAccessible::Text kind) const
{
    // The value is the whole text, taken by offsets from 0 to the text's length.
    if (kind == QAccessible::Value)
        return document()->textBetween(0, document()->textLength());
    return QAccessibleWidget::text(kind);
}

void PagedDocumentAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const auto [first, last] = document()->selectionOffsets();
    // An empty selection is reported as none, with offsets 0 and 0. The offsets come sorted, so a
    // cursor at 3 with its anchor at 7 gives 3 and 7.
    const bool one = selectionIndex == 0 && first != last;
    *startOffset = one ? int(first) : 0;
    *endOffset = one ? int(last) : 0;
}

int PagedDocumentAccessible::selectionCount() const
{
    const auto [first, last] = document()->selectionOffsets();
    return first == last ? 0 : 1;
}

void PagedDocumentAccessible::addSelection(int startOffset, int endOffset)
{
    document()->selectOffsets(startOffset, endOffset);
}

void PagedDocumentAccessible::removeSelection(int selectionIndex)
{
    // Removing leaves an empty selection at the cursor, so the cursor stays where it was.
    if (selectionIndex == 0)
        document()->selectOffsets(document()->cursorOffset(), document()->cursorOffset());
}

void PagedDocumentAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        document()->selectOffsets(startOffset, endOffset);
}

int PagedDocumentAccessible::cursorPosition() const
{
    return int(document()->cursorOffset());
}

void PagedDocumentAccessible::setCursorPosition(int position)
{
    // The cursor is moved as an empty selection at the position, which drops any selection there
    // was.
    document()->selectOffsets(position, position);
}

QString PagedDocumentAccessible::text(int startOffset, int endOffset) const
{
    return document()->textBetween(startOffset, endOffset);
}

int PagedDocumentAccessible::characterCount() const
{
    return int(document()->textLength());
}

QRect PagedDocumentAccessible::characterRect(int offset) const
{
    const QRect character = document()->characterRect(offset);
    // The document gives the rectangle in its own coordinates; it is moved by the widget's screen
    // origin. A null rectangle, with no pages or no laid-out line, is passed on as it is.
    return character.isNull() ? character
                              : character.translated(document()->mapToGlobal(QPoint(0, 0)));
}

int PagedDocumentAccessible::offsetAtPoint(const QPoint &point) const
{
    return int(document()->offsetAt(document()->mapFromGlobal(point)));
}

void PagedDocumentAccessible::scrollToSubstring(int startIndex, int)
{
    // Only the start is brought into view; the end index is not used.
    document()->showOffset(startIndex);
}

// The pages carry no attributes for assistive tools; the whole text is one run.
QString PagedDocumentAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

/*
 * Exposes the article body to assistive tools as read-only, multi-line editable text. A factory
 * installed once builds an interface for each widget whose class name matches the body's. The text
 * interface maps offsets, selection and cursor onto the body's offset methods. The body has at
 * most one selection, index 0, and a collapsed selection counts as none.
 */
#include "ui/reader/ArticleBodyAccessible.h"

#include "ui/reader/ArticleBody.h"

#include <mutex>

namespace {

QAccessibleInterface *interfaceFor(const QString &className, QObject *object)
{
    // The class name is compared rather than the type, so a subclass of the body gets no interface
    // here; returning null leaves the object to other factories.
    if (className == QLatin1String(ArticleBody::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new ArticleBodyAccessible(static_cast<ArticleBody *>(object));
    return nullptr;
}

} // namespace

ArticleBodyAccessible::ArticleBodyAccessible(ArticleBody *body)
    : QAccessibleWidget(body, QAccessible::EditableText)
{}

void ArticleBodyAccessible::install()
{
    // call_once keeps the factory from being added twice, however often install is called.
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(interfaceFor); });
}

ArticleBody *ArticleBodyAccessible::body() const
{
    return static_cast<ArticleBody *>(widget());
}

void *ArticleBodyAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // Asked for the text interface, the object hands out itself; every other kind goes to the
    // widget interface.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ArticleBodyAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString ArticleBodyAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return body()->toPlainText();
    return QAccessibleWidget::text(kind);
}

void ArticleBodyAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const auto [first, last] = body()->selectionOffsets();
    // Only index 0 with a non-empty range reports offsets; otherwise both are 0, so a selection at
    // 5..5 reports 0..0.
    const bool one = selectionIndex == 0 && first != last;
    *startOffset = one ? int(first) : 0;
    *endOffset = one ? int(last) : 0;
}

int ArticleBodyAccessible::selectionCount() const
{
    const auto [first, last] = body()->selectionOffsets();
    return first == last ? 0 : 1;
}

void ArticleBodyAccessible::addSelection(int startOffset, int endOffset)
{
    body()->selectOffsets(startOffset, endOffset);
}

void ArticleBodyAccessible::removeSelection(int selectionIndex)
{
    // Removing the selection collapses it onto the cursor offset, keeping the cursor where it was.
    if (selectionIndex == 0)
        body()->selectOffsets(body()->cursorOffset(), body()->cursorOffset());
}

void ArticleBodyAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        body()->selectOffsets(startOffset, endOffset);
}

int ArticleBodyAccessible::cursorPosition() const
{
    return int(body()->cursorOffset());
}

void ArticleBodyAccessible::setCursorPosition(int position)
{
    // Moving the cursor is a selection of zero length at that offset.
    body()->selectOffsets(position, position);
}

QString ArticleBodyAccessible::text(int startOffset, int endOffset) const
{
    return body()->textBetween(startOffset, endOffset);
}

int ArticleBodyAccessible::characterCount() const
{
    return int(body()->textLength());
}

QRect ArticleBodyAccessible::characterRect(int offset) const
{
    const QRect character = body()->characterRect(offset);
    // A null rect is passed through unchanged, so an offset with no place on screen is not shifted
    // to the widget's screen origin.
    return character.isNull() ? character : character.translated(body()->mapToGlobal(QPoint(0, 0)));
}

int ArticleBodyAccessible::offsetAtPoint(const QPoint &point) const
{
    // The global point is turned into widget coordinates before the body looks up the offset.
    return int(body()->offsetAt(body()->mapFromGlobal(point)));
}

void ArticleBodyAccessible::scrollToSubstring(int startIndex, int)
{
    // The end index is ignored; only the start is brought into view.
    body()->showOffset(startIndex);
}

// The body's text carries no attributes for assistive tools; the whole text is one run.
QString ArticleBodyAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

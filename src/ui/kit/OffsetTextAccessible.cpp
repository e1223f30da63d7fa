/*
 * Bridges a widget that is also an OffsetText to Qt's accessibility text interface. A factory,
 * installed once, builds the bridge for each such widget; every query becomes a call on the
 * widget's offsets, text or geometry, with points moved between screen and widget coordinates. At
 * most one read-only selection is reported, and selecting, clearing or placing the cursor all end
 * in selectOffsets.
 */
#include "ui/kit/OffsetTextAccessible.h"

#include "ui/kit/OffsetText.h"

#include <QWidget>

#include <mutex>

namespace {

QAccessibleInterface *interfaceFor(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // OffsetText is not a QObject, so dynamic_cast crosses over to find it on the same widget.
    if (auto *text = dynamic_cast<OffsetText *>(object))
        return new OffsetTextAccessible(static_cast<QWidget *>(object), *text);
    return nullptr;
}

} // namespace

OffsetTextAccessible::OffsetTextAccessible(QWidget *widget, OffsetText &text)
    : QAccessibleWidget(widget, QAccessible::EditableText)
    , m_text(text)
{}

void OffsetTextAccessible::install()
{
    static std::once_flag installed;
    // call_once keeps the factory from being registered twice, however many widgets call install.
    std::call_once(installed, [] { QAccessible::installFactory(interfaceFor); });
}

void *OffsetTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State OffsetTextAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

QString OffsetTextAccessible::text(QAccessible::Text kind) const
{
    if (kind == QAccessible::Value)
        return m_text.textBetween(0, m_text.textLength());
    return QAccessibleWidget::text(kind);
}

void OffsetTextAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    const auto [first, last] = m_text.selectionOffsets();
    // An empty selection, or any index past 0, reports 0 to 0.
    const bool one = selectionIndex == 0 && first != last;
    *startOffset = one ? int(first) : 0;
    *endOffset = one ? int(last) : 0;
}

int OffsetTextAccessible::selectionCount() const
{
    const auto [first, last] = m_text.selectionOffsets();
    return first == last ? 0 : 1;
}

void OffsetTextAccessible::addSelection(int startOffset, int endOffset)
{
    // Replaces whatever was selected, as only one selection exists.
    m_text.selectOffsets(startOffset, endOffset);
}

void OffsetTextAccessible::removeSelection(int selectionIndex)
{
    // Clearing collapses the selection onto the cursor, so the cursor stays where it was.
    if (selectionIndex == 0)
        m_text.selectOffsets(m_text.cursorOffset(), m_text.cursorOffset());
}

void OffsetTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        m_text.selectOffsets(startOffset, endOffset);
}

int OffsetTextAccessible::cursorPosition() const
{
    return int(m_text.cursorOffset());
}

void OffsetTextAccessible::setCursorPosition(int position)
{
    m_text.selectOffsets(position, position);
}

QString OffsetTextAccessible::text(int startOffset, int endOffset) const
{
    return m_text.textBetween(startOffset, endOffset);
}

int OffsetTextAccessible::characterCount() const
{
    return int(m_text.textLength());
}

QRect OffsetTextAccessible::characterRect(int offset) const
{
    const QRect character = m_text.characterRect(offset);
    // A null rect stays untranslated, so "no place" does not become a point on screen.
    return character.isNull() ? character
                              : character.translated(widget()->mapToGlobal(QPoint(0, 0)));
}

int OffsetTextAccessible::offsetAtPoint(const QPoint &point) const
{
    // Tools pass screen points; the widget works in its own coordinates.
    return int(m_text.offsetAt(widget()->mapFromGlobal(point)));
}

void OffsetTextAccessible::scrollToSubstring(int startIndex, int)
{
    m_text.showOffset(startIndex);
}

// The text carries no attributes for assistive tools; the whole text is one run.
QString OffsetTextAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

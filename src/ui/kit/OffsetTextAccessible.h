#pragma once

#include <QAccessibleWidget>

class OffsetText;

// What assistive tools read of a widget that is an OffsetText: its text, read only, with the
// selection, the place of each character and a way to scroll to it.
class OffsetTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    OffsetTextAccessible(QWidget *widget, OffsetText &text);

    // Makes the interface for every such widget from then on; safe to call more than once.
    static void install();

    void *interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint &point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    OffsetText &m_text;
};

#pragma once

#include <QPointer>
#include <QScrollArea>

class PagedText;

// A scroll area over content that may hold a paged text taller than any widget may be. It
// holds no widget: the content is placed on the viewport by hand, its paged text made a window
// at most a viewport tall that the text moves behind while the window fills the view, and the
// range spans the content with the whole text in it. The content may change its paged text at
// any time. Focus the keyboard or a shortcut moves into the content brings the focused widget
// into view, the text its cursor. Home and End that the content leaves go to the ends.
class PagedScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit PagedScrollArea(QWidget *parent = nullptr);

    // Takes the content.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }
    // The height of everything the area scrolls through, the whole text's included.
    int contentHeight() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    class FocusWatch;

    // Follows the paged text the content shows now, if any.
    void follow();
    // The followed text while it is still in the content: one the content dropped waits out
    // of the tree to be deleted, and scrolls may come before the layout pass that follows the
    // next one.
    PagedText *text() const;
    // Lays out the content with the text's window and spans the range over the content.
    void place();
    // Shows the content from this height down.
    void showFrom(int value);
    int pageHeight() const;
    int textTop() const;
    // How much of the text its window leaves out.
    int hiddenText() const;
    // Scrolls the least that brings this part of the content into view.
    void showPart(int top, int height);
    void focusMoved(QWidget &widget, Qt::FocusReason reason);

    QPointer<QWidget> m_content;
    QPointer<PagedText> m_text;
};

/*
 * Shows a document that a subclass builds through MarkdownDocument, and measures its height at
 * other widths on a second copy built the same way. rebuild() refills the shown document and drops
 * the measuring copy and its cached heights, and a palette change calls it. Painting lays down the
 * backgrounds, then the text with the selection, then the marks. The selection is two document
 * positions that the mouse moves. A press on a link is kept in m_pressed and announced only if the
 * release lands on the same link.
 */
#include "ui/cards/DocumentWidget.h"

#include "ui/cards/DocumentObjects.h"
#include "ui/cards/DrawnText.h"
#include "ui/cards/MarkdownDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextCursor>

namespace {

// Applied to both the shown document and the measuring copy, so they lay out alike and a height
// measured on one holds for the other.
void setUpDocument(QTextDocument &document)
{
    document.setDocumentMargin(0);
    document.setUndoRedoEnabled(false);
}

} // namespace

// The document changes only when it is built again, which tells the layout itself: its size
// reported as it is laid out at a new width says nothing a layout does not know.
DocumentWidget::DocumentWidget(QWidget *parent)
    : QWidget(parent)
{
    setUpDocument(m_document);
    // Height for width lets a layout ask heightForWidth, which the document's height at that width
    // answers.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A click gives the focus, so the Copy and Select All keys reach keyPressEvent.
    setFocusPolicy(Qt::ClickFocus);
    // The pointer shows where a link is.
    setMouseTracking(true);
}

DocumentWidget::~DocumentWidget() = default;

void DocumentWidget::fill(QTextDocument &document) const
{
    // The document's objects go with what it held.
    qDeleteAll(document.findChildren<DocumentObjects *>(Qt::FindDirectChildrenOnly));
    // The old objects are gone before the clear; the new DocumentObjects registers itself on this
    // document's layout for the pictures and rules built next.
    document.clear();
    // No cache is passed, so pictures keep their placeholders.
    auto *objects = new DocumentObjects(document, nullptr, appearanceOf(palette()));
    // Both take the appearance from the current palette, so a rebuild after a palette change draws
    // in the new colours.
    MarkdownDocument builder(document, objects, appearanceOf(palette()));
    build(builder);
}

void DocumentWidget::rebuild()
{
    fill(m_document);
    // The copy and every cached height were made from the old content, so all are dropped;
    // heightForWidth builds them again when asked.
    m_measured.reset();
    m_heights.clear();
    // Built again in another appearance, the text is the same: a selection stays.
    const int last = m_document.characterCount() - 1;
    m_anchor = std::min(m_anchor, last);
    m_cursor = std::min(m_cursor, last);
    // The height may have changed, so the layout is told to ask again.
    updateGeometry();
    update();
}

int DocumentWidget::heightForWidth(int width) const
{
    // At the width the shown document already has, its own size answers without touching the copy.
    if (width == m_document.textWidth())
        return qCeil(m_document.size().height());
    // Heights measured earlier are reused until the next rebuild clears them.
    if (const auto known = m_heights.constFind(width); known != m_heights.cend())
        return *known;
    // The copy is built at most once per rebuild, and only when a new width is asked. Setting its
    // width never touches m_document.
    if (!m_measured) {
        m_measured = std::make_unique<QTextDocument>();
        setUpDocument(*m_measured);
        fill(*m_measured);
    }
    m_measured->setTextWidth(width);
    // Rounded up so the last line is never cut off: 231.2 becomes 232.
    const int height = qCeil(m_measured->size().height());
    m_heights.insert(width, height);
    return height;
}

QSize DocumentWidget::sizeHint() const
{
    // A widget narrower than 320, say 200, hints 320 wide with the height at 320.
    const int shown = qMax(width(), 320);
    return {shown, heightForWidth(shown)};
}

void DocumentWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Backgrounds go down first and marks last, so the text lies between them.
    MarkdownDocument::paintGrounds(painter, m_document, event->rect());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = rect();
    // Only a selection that is not empty is drawn, in the palette's highlight colours.
    if (m_anchor != m_cursor) {
        QAbstractTextDocumentLayout::Selection selected;
        selected.cursor = selection();
        selected.format.setBackground(palette().highlight());
        selected.format.setForeground(palette().highlightedText());
        context.selections.append(selected);
    }
    m_document.documentLayout()->draw(&painter, context);
    MarkdownDocument::paintMarks(painter, m_document, event->rect());
}

void DocumentWidget::resizeEvent(QResizeEvent *event)
{
    // The shown document follows the widget's width, and heightForWidth answers that width
    // straight from it.
    m_document.setTextWidth(width());
    QWidget::resizeEvent(event);
}

void DocumentWidget::changeEvent(QEvent *event)
{
    // Colours are built into the document, so a new palette needs a new build.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

QUrl DocumentWidget::linkAt(QPointF point) const
{
    const QString href = m_document.documentLayout()->anchorAt(point);
    // An empty href means no link and gives an empty QUrl, which the callers test for.
    return href.isEmpty() ? QUrl() : QUrl(href, QUrl::StrictMode);
}

void DocumentWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting) {
        // While dragging, the moving end follows the pointer; a negative hit is clamped to 0.
        m_cursor =
            std::max(0, m_document.documentLayout()->hitTest(event->position(), Qt::FuzzyHit));
        update();
    } else if (linkAt(event->position()).isEmpty()) {
        unsetCursor();
    } else {
        setCursor(Qt::PointingHandCursor);
    }
    QWidget::mouseMoveEvent(event);
}

void DocumentWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = linkAt(event->position());
    // A press on a link starts no selection. A press elsewhere collapses the selection to the hit
    // position and starts a drag.
    if (m_pressed.isEmpty()) {
        m_anchor = m_cursor =
            std::max(0, m_document.documentLayout()->hitTest(event->position(), Qt::FuzzyHit));
        m_selecting = true;
        update();
    }
    // Accepted so that the release is delivered here too.
    event->accept();
}

void DocumentWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_selecting = false;
    // The pressed link is cleared on every release, so a later release cannot announce it.
    const QUrl pressed = std::exchange(m_pressed, QUrl());
    if (pressed.isEmpty() || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    // Dragging off the link before release cancels the click.
    if (linkAt(event->position()) == pressed)
        emit linkActivated(pressed);
}

void DocumentWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy))
        return copy();
    if (event->matches(QKeySequence::SelectAll))
        return selectAll();
    QWidget::keyPressEvent(event);
}

void DocumentWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QAction *copyAction = menu.addAction(tr("Copy"), this, &DocumentWidget::copy);
    // Copy is offered only when something is selected.
    copyAction->setEnabled(m_anchor != m_cursor);
    menu.addAction(tr("Select All"), this, &DocumentWidget::selectAll);
    menu.exec(event->globalPos());
}

QTextCursor DocumentWidget::selection() const
{
    // QTextCursor needs a non-const document; this cursor only describes the range handed to
    // painting.
    QTextCursor cursor(const_cast<QTextDocument *>(&m_document));
    cursor.setPosition(m_anchor);
    // The anchor is set first, then the moving end with KeepAnchor, so the cursor spans the
    // selection whichever way it was dragged.
    cursor.setPosition(m_cursor, QTextCursor::KeepAnchor);
    return cursor;
}

QString DocumentWidget::selectedText() const
{
    // The ends are ordered, so a selection dragged backwards copies the same text.
    return DrawnText::between(m_document, std::min(m_anchor, m_cursor),
                              std::max(m_anchor, m_cursor));
}

void DocumentWidget::selectAll()
{
    m_anchor = 0;
    // The last position before the final paragraph separator.
    m_cursor = m_document.characterCount() - 1;
    update();
}

void DocumentWidget::copy() const
{
    const QString text = selectedText();
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

#include "moc_DocumentWidget.cpp"

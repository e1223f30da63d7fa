#include "ui/cards/DocumentWidget.h"

#include "ui/cards/DocumentObjects.h"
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
#include <QTextDocumentFragment>

DocumentWidget::DocumentWidget(RemoteImageCache *pictures, QWidget *parent)
    : QWidget(parent)
    , m_pictures(pictures)
{
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setFocusPolicy(Qt::ClickFocus);
    // The pointer shows where a link is.
    setMouseTracking(true);
    connect(m_document.documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this] {
                updateGeometry();
                update();
            });
}

DocumentWidget::~DocumentWidget() = default;

void DocumentWidget::rebuild()
{
    delete m_objects;
    m_document.clear();
    m_objects = new DocumentObjects(m_document, m_pictures, appearanceOf(palette()));
    MarkdownDocument builder(m_document, m_objects, appearanceOf(palette()));
    build(builder);
    // Built again in another appearance, the text is the same: a selection stays.
    const int last = m_document.characterCount() - 1;
    m_anchor = std::min(m_anchor, last);
    m_cursor = std::min(m_cursor, last);
    updateGeometry();
    update();
}

int DocumentWidget::heightForWidth(int width) const
{
    auto &document = const_cast<QTextDocument &>(m_document);
    const qreal old = document.textWidth();
    document.setTextWidth(width);
    const int height = qCeil(document.size().height());
    document.setTextWidth(old);
    return height;
}

QSize DocumentWidget::sizeHint() const
{
    const int shown = qMax(width(), 320);
    return {shown, heightForWidth(shown)};
}

void DocumentWidget::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    MarkdownDocument::paintGrounds(painter, m_document, event->rect());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.clip = rect();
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
    m_document.setTextWidth(width());
    QWidget::resizeEvent(event);
}

void DocumentWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        rebuild();
    QWidget::changeEvent(event);
}

QUrl DocumentWidget::linkAt(QPointF point) const
{
    const QString href = m_document.documentLayout()->anchorAt(point);
    return href.isEmpty() ? QUrl() : QUrl(href, QUrl::StrictMode);
}

void DocumentWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_selecting) {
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
    if (m_pressed.isEmpty()) {
        m_anchor = m_cursor =
            std::max(0, m_document.documentLayout()->hitTest(event->position(), Qt::FuzzyHit));
        m_selecting = true;
        update();
    }
    event->accept();
}

void DocumentWidget::mouseReleaseEvent(QMouseEvent *event)
{
    m_selecting = false;
    const QUrl pressed = std::exchange(m_pressed, QUrl());
    if (pressed.isEmpty() || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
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
    copyAction->setEnabled(m_anchor != m_cursor);
    menu.addAction(tr("Select All"), this, &DocumentWidget::selectAll);
    menu.exec(event->globalPos());
}

QTextCursor DocumentWidget::selection() const
{
    QTextCursor cursor(const_cast<QTextDocument *>(&m_document));
    cursor.setPosition(m_anchor);
    cursor.setPosition(m_cursor, QTextCursor::KeepAnchor);
    return cursor;
}

QString DocumentWidget::selectedText() const
{
    return selection().selection().toPlainText();
}

void DocumentWidget::selectAll()
{
    m_anchor = 0;
    m_cursor = m_document.characterCount() - 1;
    update();
}

void DocumentWidget::copy() const
{
    const QString text = selectedText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

#include "moc_DocumentWidget.cpp"

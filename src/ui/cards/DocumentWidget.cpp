#include "ui/cards/DocumentWidget.h"

#include "ui/cards/DocumentObjects.h"
#include "ui/cards/MarkdownDocument.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

DocumentWidget::DocumentWidget(RemoteImageCache *pictures, QWidget *parent)
    : QWidget(parent)
    , m_pictures(pictures)
{
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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
    if (linkAt(event->position()).isEmpty())
        unsetCursor();
    else
        setCursor(Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void DocumentWidget::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton ? linkAt(event->position()) : QUrl();
    if (m_pressed.isEmpty())
        return QWidget::mousePressEvent(event);
    event->accept();
}

void DocumentWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const QUrl pressed = std::exchange(m_pressed, QUrl());
    if (pressed.isEmpty() || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    if (linkAt(event->position()) == pressed)
        emit linkActivated(pressed);
}

#include "moc_DocumentWidget.cpp"

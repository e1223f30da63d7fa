#pragma once

#include <QHash>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include <memory>

class MarkdownDocument;

// A widget that draws a document built with MarkdownDocument, as tall as the document is
// at its width. It builds the document again when the appearance changes. Text is selected
// with the mouse and copied; a click on a link is announced, and what opens it is the host's
// choice. Its height at another width is measured on a document of its own: asking never
// lays out again what is shown.
class DocumentWidget : public QWidget
{
    Q_OBJECT

public:
    explicit DocumentWidget(QWidget *parent = nullptr);
    ~DocumentWidget() override;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    const QTextDocument &document() const { return m_document; }
    // The address of the link at a point; empty where there is none.
    QUrl linkAt(QPointF point) const;

    QString selectedText() const;
    void selectAll();
    void copy() const;

signals:
    void linkActivated(const QUrl &address);

protected:
    virtual void build(MarkdownDocument &document) const = 0;
    // Builds the document afresh from the subclass's fields.
    void rebuild();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // Sets the subclass's content into an empty document.
    void fill(QTextDocument &document) const;
    QTextCursor selection() const;

    QTextDocument m_document;
    // The content again, laid out at the widths a layout asks about, and their heights.
    mutable std::unique_ptr<QTextDocument> m_measured;
    mutable QHash<int, int> m_heights;
    // The link under the press, opened only when the release is on it too.
    QUrl m_pressed;
    // The selection's ends, as positions in the document.
    int m_anchor = 0;
    int m_cursor = 0;
    bool m_selecting = false;
};

#pragma once

#include <QWidget>

// One line of a Markdown note on a card: a red bullet for list items, the text without its
// marks, and on request a blue ruling on the bottom edge.
class MarkdownLine : public QWidget
{
    Q_OBJECT

public:
    static constexpr int lineHeight = 22;

    MarkdownLine(const QString &line, bool ruled, QWidget *parent = nullptr);

    // Whether the line, trimmed of spaces and tabs, is a list item.
    static bool isBullet(const QString &line);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_line;
    bool m_ruled;
};

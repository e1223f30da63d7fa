#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

// A blank page labelled with a file's extension; a PDF's label is in the warning colour.
class DocumentGlyph : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize size{42, 54};

    explicit DocumentGlyph(const QString &ext, QWidget *parent = nullptr);

    void setExt(const QString &ext);
    QString ext() const { return m_ext; }

    static void paint(QPainter &painter, const QRectF &bounds, const QString &ext,
                      Appearance appearance);

    QSize sizeHint() const override { return size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_ext;
};

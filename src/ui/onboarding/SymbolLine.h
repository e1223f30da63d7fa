#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

class TintedLabel;

// A symbol before a line of text that wraps, both in one colour.
class SymbolLine : public QWidget
{
    Q_OBJECT

public:
    SymbolLine(const QString &symbol, const QString &text, const QFont &font, DynamicColor color,
               QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbol;
    DynamicColor m_color;
    TintedLabel *m_label;
};

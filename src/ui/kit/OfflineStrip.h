#pragma once

#include "ui/kit/DynamicColor.h"

#include <QWidget>

#include <optional>

// The notice above the library grid while the last sync failed. Its message is never shown:
// having one is what shows the strip, with the offline notice or the one it is given.
class OfflineStrip : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal horizontalPadding = 14;
    static constexpr qreal verticalPadding = 9;
    static constexpr qreal spacing = 8;
    static constexpr qreal symbolSide = 13;
    static constexpr qreal cornerRadius = 9;

    // What the strip says and its symbol: the offline notice, or another reason sync waits.
    struct Notice
    {
        QString text;
        QString symbol;
    };

    explicit OfflineStrip(QWidget *parent = nullptr);

    // Shows the strip while a message is present (an empty one included).
    void setMessage(const std::optional<QString> &message);

    static QString text();
    static Notice offline();
    // The strip's height at a width; the notice wraps on narrow windows.
    static qreal heightAt(qreal width, const Notice &notice = offline());
    static void paint(QPainter &painter, const QRectF &rect, Appearance appearance,
                      const Notice &notice = offline());

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include "library/SearchToken.h"

#include <QWidget>

// One token in the search field: its symbol, its label and a × that takes it out.
class SearchChip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int height = 22;
    static constexpr int padding = 7;
    static constexpr int symbolSide = 12;
    static constexpr int spacing = 4;

    explicit SearchChip(const SearchToken &token, QWidget *parent = nullptr);

    const SearchToken &token() const { return m_token; }
    QSize sizeHint() const override;

signals:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF removeBox() const;

    SearchToken m_token;
};

#pragma once

#include "library/SearchToken.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class SearchModel;
class SourceName;

// The list under the search field: recent searches while the field is empty, then the
// suggested shelves, types, sources and tags for the word being typed. The field keeps the
// keyboard: it moves the highlight and picks through this view. Picking edits the search
// model, which the window sees as a new query.
class SearchSuggestionsView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 28;
    static constexpr int headerHeight = 24;
    static constexpr int symbolColumn = 24;
    static constexpr int padding = 6;
    static constexpr int panelWidth = 300;
    static constexpr int maximumHeight = 420;

    struct Row
    {
        enum class Kind { Header, Recent, ClearRecent, Token };
        Kind kind;
        QString text;
        QString symbol;
        // The query of a recent search.
        QString query;
        std::optional<SearchToken> token;
    };

    SearchSuggestionsView(SearchModel &search, const SourceName &sourceNames,
                          QWidget *parent = nullptr);

    const QList<Row> &rows() const { return m_rows; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    // The highlighted row, or -1.
    int highlighted() const { return m_highlighted; }
    // Moves the highlight over the rows that can be picked; stops at the ends.
    void moveHighlight(int step);
    // Picks the highlighted row; false when none is.
    bool pickHighlighted();
    void pick(int row);

    QSize sizeHint() const override;

signals:
    void picked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void rebuild();
    int rowAt(int y) const;
    int top(int row) const;
    int contentHeight() const;
    void keepVisible(int row);

    SearchModel &m_search;
    const SourceName &m_sourceNames;
    QList<Row> m_rows;
    int m_highlighted = -1;
    int m_offset = 0;
};

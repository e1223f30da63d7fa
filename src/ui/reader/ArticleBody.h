#pragma once

#include "ui/cards/PagedText.h"

#include <optional>

class QTextBlock;

// An article's text as pages: a paged text whose links are also gone through with Tab and
// opened with Return, show their titles as tooltips and offer their address to copy; a double
// click selects a word.
class ArticleBody : public PagedText
{
    Q_OBJECT

public:
    explicit ArticleBody(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void addLinkActions(QMenu &menu, const QPointF &point) override;

private:
    // A link's text, its runs of one address taken together.
    struct Link
    {
        Spot start;
        Spot end;
        QString href;
    };

    QList<Link> linksIn(qsizetype page, const QTextBlock &block) const;
    // The first link after the spot, or the last one before it.
    std::optional<Link> linkAfter(Spot spot) const;
    std::optional<Link> linkBefore(Spot spot) const;
    // The link the selection covers exactly, which Tab went to.
    std::optional<Link> selectedLink() const;
};

#pragma once

#include "clips/Clip.h"

#include <QList>
#include <QWidget>

#include <functional>

class ClipRowWidget;
class MeaningSearch;
class TintedLabel;
class QVBoxLayout;
struct KitContext;

// Under the grid during a search: up to four clips the search by meaning found that the text
// search did not list, as clip rows. A double click on a row activates its clip. Hidden
// while there is nothing to show.
class RelatedSection : public QWidget
{
    Q_OBJECT

public:
    static constexpr int shownLimit = 4;
    static constexpr int padding = 12;
    static constexpr int spacing = 6;

    RelatedSection(MeaningSearch &search, const KitContext &kit,
                   std::function<void(const Clip &)> activate, QWidget *parent = nullptr);

    const QList<ClipRowWidget *> &rows() const { return m_rows; }
    static QString heading();
    TintedLabel *headingLabel() const { return m_heading; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QFont headingFont();
    void rebuild();

    MeaningSearch &m_search;
    const KitContext &m_kit;
    std::function<void(const Clip &)> m_activate;
    QVBoxLayout *m_layout;
    TintedLabel *m_heading;
    QList<ClipRowWidget *> m_rows;
};

/*
 * Lists the meaning search's related clips as rows under a heading, rebuilt from scratch each time
 * MeaningSearch emits relatedChanged; the constructor rebuilds once so the section starts in step
 * with the search. The section is each row's event filter, so a double click on a row is caught
 * here and handed to the activate callback with that row's clip. It hides itself when there are no
 * rows and paints a slightly translucent paper fill with a one-pixel rule along its top edge.
 */
#include "ui/librarywindow/RelatedSection.h"

#include "library/MeaningSearch.h"
#include "ui/clipkit/ClipRowWidget.h"
#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

RelatedSection::RelatedSection(MeaningSearch &search, const KitContext &kit,
                               std::function<void(const Clip &)> activate, QWidget *parent)
    : QWidget(parent)
    , m_search(search)
    , m_kit(kit)
    , m_activate(std::move(activate))
    , m_layout(new QVBoxLayout(this))
    , m_heading(new TintedLabel(heading(), headingFont(), Theme::secondary,
                                TintedLabel::Sizing::Line, this))
{
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(spacing);
    m_layout->addWidget(m_heading);
    connect(&m_search, &MeaningSearch::relatedChanged, this, &RelatedSection::rebuild);
    rebuild();
}

QFont RelatedSection::headingFont()
{
    QFont font = Theme::font(Theme::TextStyle::Subheadline);
    font.setWeight(QFont::DemiBold);
    return font;
}

QString RelatedSection::heading()
{
    return tr("Related by meaning");
}

void RelatedSection::rebuild()
{
    // A row may be rebuilt away while it hands its double click on.
    for (ClipRowWidget *row : std::as_const(m_rows)) {
        // Removing and hiding take the row out of the layout and the screen at once, while the
        // deletion itself waits for the event loop.
        m_layout->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const QList<Clip> &related = m_search.related();
    // With seven related clips only the first four become rows; with two, two rows.
    for (qsizetype i = 0; i < std::min<qsizetype>(related.size(), shownLimit); ++i) {
        auto *row = new ClipRowWidget(m_kit, ClipRow::Style::Library, this);
        row->setClip(related[i]);
        row->installEventFilter(this);
        m_layout->addWidget(row);
        m_rows.append(row);
    }
    // An empty list hides the whole section, heading included.
    setVisible(!m_rows.isEmpty());
    updateGeometry();
}

void RelatedSection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const Appearance appearance = appearanceOf(palette());
    // A bar material: the paper a little translucent over the drawer, with a hairline on top.
    QColor fill = Theme::paperBack.resolve(appearance);
    fill.setAlphaF(0.94);
    painter.fillRect(rect(), fill);
    QColor rule = Theme::ink.resolve(appearance);
    rule.setAlphaF(0.12);
    painter.fillRect(QRect(0, 0, width(), 1), rule);
}

bool RelatedSection::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (auto *row = qobject_cast<ClipRowWidget *>(watched); row && m_activate) {
            // The clip is copied before the callback runs, since activating may change the search
            // and rebuild the rows around this one.
            const Clip clip = row->clip();
            m_activate(clip);
            // Returning true consumes the double click so the row itself never sees it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_RelatedSection.cpp"

/*
 * Builds a settings group as a vertical stack of header label, Card and footer label. Rows are
 * reparented into the Card's zero-spaced layout with the same padding and a minimum height, and
 * the Card draws its rounded background and separators from that layout at paint time. Header and
 * footer are shown only while their text is non-empty.
 */
#include "ui/settings/SettingsSection.h"

#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int radius = 8;
constexpr int rowPadding = 10;
constexpr int sidePadding = 12;
// A row's 10-pixel top and bottom padding sit inside this 38-pixel minimum.
constexpr int rowHeight = 38;

} // namespace

// The rounded card behind the rows, with a hairline between each two visible rows.
class SettingsSection::Card : public QWidget
{
public:
    explicit Card(QWidget *parent)
        : QWidget(parent)
        , m_rows(new QVBoxLayout(this))
    {
        m_rows->setContentsMargins(0, 0, 0, 0);
        m_rows->setSpacing(0);
    }

    QVBoxLayout *rows() const { return m_rows; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Shrinking by half a pixel puts the 1-pixel border on pixel centres, so it is sharp and
        // not cut at the edges.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(Theme::quaternary.resolve(this), 1));
        painter.setBrush(Theme::paper.resolve(this));
        painter.drawRoundedRect(box, radius, radius);
        painter.setPen(QPen(Theme::quaternary.resolve(this), 1));
        bool first = true;
        for (int i = 0; i < m_rows->count(); ++i) {
            const QWidget *row = m_rows->itemAt(i)->widget();
            // Hidden rows and non-widget items get no line, so hiding a row leaves no doubled
            // separator.
            if (!row || row->isHidden())
                continue;
            if (!first) {
                // The line goes along the top edge of each visible row after the first, inset by
                // sidePadding on both sides.
                const qreal y = row->geometry().top() + 0.5;
                painter.drawLine(QPointF(sidePadding, y), QPointF(width() - sidePadding, y));
            }
            first = false;
        }
    }

private:
    QVBoxLayout *m_rows;
};

SettingsSection::SettingsSection(const QString &header, QWidget *parent)
    : QWidget(parent)
    , m_header(new TintedLabel(header,
                               Theme::font(Theme::TextStyle::Subheadline, Theme::Design::Default),
                               Theme::secondary, this))
    , m_card(new Card(this))
    , m_footer(new TintedLabel(QString(), Theme::font(Theme::TextStyle::Footnote), Theme::secondary,
                               this))
{
    QFont headerFont = m_header->font();
    headerFont.setWeight(QFont::DemiBold);
    m_header->setFont(headerFont);
    m_header->setContentsMargins(sidePadding, 0, sidePadding, 0);
    // An empty header is hidden so it takes no space above the card.
    m_header->setVisible(!header.isEmpty());
    m_footer->setWordWrap(true);
    m_footer->setContentsMargins(sidePadding, 0, sidePadding, 0);
    // Hidden until setFooter gives it text.
    m_footer->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(m_header);
    layout->addWidget(m_card);
    layout->addWidget(m_footer);
}

void SettingsSection::addRow(QWidget *row)
{
    // The Card becomes the row's parent and so deletes it with the section.
    row->setParent(m_card);
    row->setContentsMargins(sidePadding, rowPadding, sidePadding, rowPadding);
    row->setMinimumHeight(rowHeight);
    m_card->rows()->addWidget(row);
}

QWidget *SettingsSection::addLabelledRow(const QString &label, QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(new TintedLabel(label, Theme::font(Theme::TextStyle::Body), Theme::primary),
                      0, Qt::AlignVCenter);
    // The stretch pushes the control to the right edge.
    layout->addStretch(1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    addRow(row);
    return row;
}

void SettingsSection::addLeadingRow(QWidget *control)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control);
    layout->addStretch(1);
    addRow(row);
}

void SettingsSection::clearRows()
{
    // Later: a row's own button may be what asked for the change.
    while (QLayoutItem *item = m_card->rows()->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            // Hiding first takes the row off screen now, while deletion waits for the event loop.
            row->hide();
            row->deleteLater();
        }
        // Deleting the layout item frees only the item; the widget goes through deleteLater.
        delete item;
    }
}

void SettingsSection::setHeader(const QString &header)
{
    m_header->setText(header);
    m_header->setVisible(!header.isEmpty());
}

void SettingsSection::setFooter(const QString &footer)
{
    m_footer->setText(footer);
    m_footer->setVisible(!footer.isEmpty());
}

#include "moc_SettingsSection.cpp"

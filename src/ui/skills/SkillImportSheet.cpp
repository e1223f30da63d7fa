/*
 * A fixed-size modal dialog that offers to import the given skill items. The constructor adds the
 * header, source list, explanation and buttons in that order, then fixes the height from the
 * laid-out column at sheetWidth. Both answers go through SkillImporter with the same settings:
 * notNow records the decline and rejects, and importAll runs the import into the library parts and
 * accepts. The button clicks and the keys in keyPressEvent lead to those same two methods.
 */
#include "ui/skills/SkillImportSheet.h"

#include "ui/kit/ActionButton.h"
#include "ui/kit/Hairline.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/RoundedPanel.h"
#include "ui/kit/Theme.h"
#include "ui/screenparts/SkillLabel.h"
#include "ui/skills/SkillTile.h"
#include "ui/skills/model/ImportText.h"
#include "ui/skills/model/SkillImporter.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

// One row of the source list: its label on one line, then its count.
QWidget *sourceRow(const QString &name, const QString &count, QWidget *parent)
{
    const QFont font = Theme::font(Theme::TextStyle::Callout);
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 7, 0, 7);
    // The name stays on one unwrapped line cut with an ellipsis, and its Ignored width policy
    // makes a long source name give up width to the count rather than widen the row.
    InkLabel *shown = SkillLabel::make(name, font, Theme::primary, row);
    shown->setWordWrap(false);
    shown->setLineLimit(1);
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line->addWidget(shown, 1);
    InkLabel *counted = SkillLabel::make(count, font, Theme::secondary, row);
    counted->setWordWrap(false);
    // The count keeps its natural width and no stretch, so it always shows in full at the row's
    // right.
    line->addWidget(counted);
    return row;
}

} // namespace

SkillImportSheet::SkillImportSheet(QList<SkillImport::Item> items, SkillParts library,
                                   QSettings &settings, QWidget *parent)
    : QDialog(parent)
    , m_items(std::move(items))
    , m_library(library)
    , m_settings(settings)
{
    setWindowModality(Qt::WindowModal);
    setWindowTitle(ImportText::title());
    setFixedWidth(sheetWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(16);
    column->addWidget(header());
    column->addWidget(sourceList());
    column->addWidget(SkillLabel::make(
        ImportText::explanation(), Theme::font(Theme::TextStyle::Caption), Theme::secondary, this));
    column->addWidget(buttons());
    // The layout is activated first so its word-wrapping labels can report heights, and the fixed
    // height then matches the text wrapped at sheetWidth.
    column->activate();
    setFixedHeight(column->hasHeightForWidth() ? column->totalHeightForWidth(sheetWidth)
                                               : column->totalSizeHint().height());
}

QWidget *SkillImportSheet::header()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(14);
    line->addWidget(new SkillTile(44, 11, 22, row), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    QFont title = Theme::font(Theme::TextStyle::Title3);
    title.setWeight(QFont::Bold);
    texts->addWidget(SkillLabel::make(ImportText::title(), title, Theme::primary, row));
    texts->addWidget(SkillLabel::make(ImportText::summary(m_items),
                                      Theme::font(Theme::TextStyle::Callout), Theme::secondary,
                                      row));
    line->addLayout(texts, 1);
    return row;
}

QWidget *SkillImportSheet::sourceList()
{
    auto *panel = new RoundedPanel(Theme::primary.withOpacity(0.04), 10, this);
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(0);
    // At most ImportText::listedRows items get their own row; the rest are summed up in the more
    // line below.
    const qsizetype listed = std::min<qsizetype>(m_items.size(), ImportText::listedRows);
    for (qsizetype i = 0; i < listed; ++i) {
        // Hairlines go only between rows, never above the first one.
        if (i > 0)
            column->addWidget(new Hairline(0, panel));
        column->addWidget(
            sourceRow(ImportText::rowLabel(m_items[i]), ImportText::rowCount(m_items[i]), panel));
    }
    // moreLine decides whether anything is left over; an empty result means every item was listed,
    // so no hairline or extra line is added.
    const QString more = ImportText::moreLine(int(m_items.size()));
    if (!more.isEmpty()) {
        column->addWidget(new Hairline(0, panel));
        InkLabel *shown =
            SkillLabel::make(more, Theme::font(Theme::TextStyle::Callout), Theme::secondary, panel);
        // Matches the 7 px vertical margins of the source rows.
        shown->setContentsMargins(0, 7, 0, 7);
        column->addWidget(shown);
    }
    return panel;
}

QWidget *SkillImportSheet::buttons()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // The stretch pushes both buttons to the right edge.
    line->addStretch();
    m_notNow = new ActionButton(ImportText::notNow(), ActionButton::Style::Standard, row);
    connect(m_notNow, &ActionButton::clicked, this, &SkillImportSheet::notNow);
    line->addWidget(m_notNow);
    // The item count is passed so the button's wording can follow it.
    m_import = new ActionButton(ImportText::importButton(int(m_items.size())),
                                ActionButton::Style::Ink, row);
    connect(m_import, &ActionButton::clicked, this, &SkillImportSheet::importAll);
    line->addWidget(m_import);
    return row;
}

void SkillImportSheet::notNow()
{
    // The decline is stored before the dialog closes, so the offer counts as answered.
    SkillImporter::decline(m_settings);
    reject();
}

void SkillImportSheet::importAll()
{
    // The import is called before accept, so it has already been run when the dialog's result is
    // seen.
    SkillImporter::run(m_items, m_library, m_settings);
    accept();
}

void SkillImportSheet::keyPressEvent(QKeyEvent *event)
{
    // QDialog takes Escape and the window's close alike to reject(): only Escape answers.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        notNow();
        return;
    }
    // Return and keypad Enter both import, whatever the modifiers, unlike Escape, which needs
    // none.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        importAll();
        return;
    }
    // Other keys, Escape with modifiers included, get QDialog's default handling.
    QDialog::keyPressEvent(event);
}

#include "moc_SkillImportSheet.cpp"

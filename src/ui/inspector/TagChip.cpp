#include "ui/inspector/TagChip.h"

#include "ui/inspector/SymbolTint.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/Shapes.h"
#include "ui/kit/SymbolName.h"
#include "ui/kit/Theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr int symbolSide = 9;

} // namespace

TagChip::TagChip(const QString &tag, QWidget *parent)
    : QWidget(parent)
    , m_tag(tag)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 3, 8, 3);
    row->setSpacing(3);
    // Given less than its whole width, the text gives way and the remove button stays.
    auto *text = new InkLabel(tag, font(), Theme::ink, std::nullopt, this);
    text->setElided(Qt::ElideRight);
    // Asks for the whole text, unlike an elided label's usual Ignored width.
    text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(text, 1);

    auto *remove = new QToolButton(this);
    remove->setAutoRaise(true);
    remove->setCursor(Qt::PointingHandCursor);
    SymbolTint::onButton(remove, SymbolName("xmark"), symbolSide, Theme::secondary);
    remove->setIconSize(QSize(symbolSide, symbolSide));
    // No style sheet: a styled button would keep its first palette, and the symbol its colour.
    remove->setFixedSize(symbolSide + 4, symbolSide + 4);
    remove->setAccessibleName(tr("Remove ") + tag);
    remove->setToolTip(tr("Remove ") + tag);
    row->addWidget(remove);
    connect(remove, &QToolButton::clicked, this, [this] { emit removeRequested(m_tag); });
}

void TagChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::ink.withOpacity(0.06).resolve(this));
    painter.drawPath(Shapes::capsule(QRectF(rect())));
}

#include "moc_TagChip.cpp"

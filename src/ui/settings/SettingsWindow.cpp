#include "ui/settings/SettingsWindow.h"

#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int barHeight = 64;
constexpr int iconSize = 22;

} // namespace

SettingsWindow::SettingsWindow(QList<Tab> tabs, QWidget *parent)
    : QWidget(parent)
    , m_tabs(std::move(tabs))
    , m_group(new QButtonGroup(this))
    , m_stack(new QStackedWidget(this))
{
    setFixedWidth(fixedWidth);
    // Stock buttons and boxes take the interface's face, not the desktop's.
    setFont(Theme::font(Theme::TextStyle::Body));
    auto *bar = new QWidget(this);
    bar->setFixedHeight(barHeight);
    auto *buttons = new QHBoxLayout(bar);
    buttons->setContentsMargins(12, 6, 12, 4);
    buttons->setSpacing(2);
    buttons->addStretch(1);
    for (qsizetype i = 0; i < m_tabs.size(); ++i) {
        auto *button = new QToolButton(bar);
        button->setText(m_tabs.at(i).title);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(iconSize, iconSize));
        button->setFont(Theme::font(Theme::TextStyle::Caption));
        button->setMinimumWidth(76);
        m_group->addButton(button, int(i));
        m_buttons.append(button);
        buttons->addWidget(button);
        m_made.append(nullptr);
        m_stack->addWidget(new QWidget(m_stack));
    }
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_stack);
    connect(m_group, &QButtonGroup::idClicked, this, &SettingsWindow::choose);
    paintIcons();
    if (!m_tabs.isEmpty())
        choose(0);
}

QWidget *SettingsWindow::tab(int index) const
{
    return m_made.value(index);
}

QToolButton *SettingsWindow::tabButton(int index) const
{
    return m_buttons.value(index);
}

void SettingsWindow::choose(int index)
{
    if (index < 0 || index >= m_tabs.size())
        return;
    if (!m_made.at(index)) {
        QWidget *made = m_tabs.at(index).make();
        QWidget *placeholder = m_stack->widget(index);
        m_stack->insertWidget(index, made);
        m_stack->removeWidget(placeholder);
        delete placeholder;
        m_made[index] = made;
        made->installEventFilter(this);
    }
    m_current = index;
    m_buttons.at(index)->setChecked(true);
    m_stack->setCurrentIndex(index);
    setWindowTitle(m_tabs.at(index).title);
    paintIcons();
    fitHeight();
}

void SettingsWindow::fitHeight()
{
    QWidget *shown = m_stack->currentWidget();
    if (!shown)
        return;
    const int height =
        shown->hasHeightForWidth() ? shown->heightForWidth(fixedWidth) : shown->sizeHint().height();
    m_stack->setFixedHeight(std::max(height, shown->minimumSizeHint().height()));
    setFixedHeight(barHeight + m_stack->height());
}

void SettingsWindow::paintIcons()
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        const bool chosen = i == m_current;
        const QColor color = (chosen ? Theme::accent : Theme::ink2).resolve(this);
        m_buttons.at(i)->setIcon(
            QIcon(Symbols::pixmap(m_tabs.at(i).symbol, iconSize, color, devicePixelRatioF())));
    }
}

void SettingsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintIcons();
}

// A tab whose rows change asks for a new layout: the window follows its height.
bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && watched == m_stack->currentWidget())
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::drawer.resolve(this));
    painter.setPen(Theme::quaternary.resolve(this));
    painter.drawLine(0, barHeight - 1, width(), barHeight - 1);
}

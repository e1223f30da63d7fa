/*
 * Shows one button per Tab in a bar and the chosen tab in a QStackedWidget inside a scroll area.
 * Each tab starts as a placeholder and is made by its factory on first choose(), then watched for
 * layout requests. fitHeight gives the stack the tab's full height, the scroll area at most the
 * screen room under the bar, and the window both together. Icons are redrawn on each choice and
 * palette change.
 */
#include "ui/settings/SettingsWindow.h"

#include "ui/kit/ScreenRoom.h"
#include "ui/kit/SlimScrollBar.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/Theme.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int barHeight = 64;
constexpr int iconSize = 22;

} // namespace

int SettingsWindow::tabHeight(const QWidget *tab, int width)
{
    // Example: a tab wanting 300 but with a minimum of 340 gets 340.
    const int wanted =
        tab->hasHeightForWidth() ? tab->heightForWidth(width) : tab->sizeHint().height();
    return std::max(wanted, tab->minimumSizeHint().height());
}

SettingsWindow::SettingsWindow(QList<Tab> tabs, QWidget *parent)
    : QWidget(parent)
    , m_tabs(std::move(tabs))
    , m_group(new QButtonGroup(this))
    , m_scroll(new QScrollArea(this))
    , m_stack(new QStackedWidget)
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
        // The button id equals the tab index, so idClicked hands choose the index directly.
        m_group->addButton(button, int(i));
        m_buttons.append(button);
        buttons->addWidget(button);
        // A null in m_made and a placeholder in the stack keep every index aligned until the tab
        // is made.
        m_made.append(nullptr);
        m_stack->addWidget(new QWidget(m_stack));
    }
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // A tab taller than the screen scrolls inside a window that stops at the screen.
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_stack);
    // The tabs draw on the window's own colour.
    m_stack->setAutoFillBackground(false);
    layout->addWidget(m_scroll);
    styleScrollBar();
    connect(m_group, &QButtonGroup::idClicked, this, &SettingsWindow::choose);
    // Drawn before choose with m_current at -1, so every icon starts in the ink2 colour; with no
    // tabs nothing is chosen.
    paintIcons();
    if (!m_tabs.isEmpty())
        choose(0);
}

QWidget *SettingsWindow::tab(int index) const
{
    // value() gives nullptr for an unmade tab or an index out of range.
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
        // Inserting at index pushes the placeholder to index + 1; removing and deleting it leaves
        // the made tab at index.
        m_stack->insertWidget(index, made);
        m_stack->removeWidget(placeholder);
        delete placeholder;
        m_made[index] = made;
        // Lets eventFilter see this tab's layout requests.
        made->installEventFilter(this);
    }
    m_current = index;
    m_buttons.at(index)->setChecked(true);
    m_stack->setCurrentIndex(index);
    setWindowTitle(m_tabs.at(index).title);
    // The icon colours depend on m_current, so this follows setting it.
    paintIcons();
    fitHeight();
}

void SettingsWindow::fitHeight()
{
    QWidget *shown = m_stack->currentWidget();
    if (!shown)
        return;
    // Example: with room 700, a tab wanting 500 gives stack 500, scroll area 500 and window 564; a
    // tab wanting 820 is measured again at the narrower width, and the scroll area stops at 700
    // for a window of 764.
    const int room = ScreenRoom::of(this).height() - barHeight;
    int height = tabHeight(shown, fixedWidth);
    // Beside a scroll bar the tab is narrower, so its rows may wrap into more lines.
    if (height > room)
        height = tabHeight(shown, fixedWidth - m_scroll->verticalScrollBar()->sizeHint().width());
    // The stack keeps its full height so the scroll area can scroll it.
    m_stack->setFixedHeight(height);
    m_scroll->setFixedHeight(std::min(height, room));
    setFixedHeight(barHeight + m_scroll->height());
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

void SettingsWindow::showEvent(QShowEvent *event)
{
    // Placed on its screen by now, whose free area may differ from the first guess.
    fitHeight();
    QWidget::showEvent(event);
}

void SettingsWindow::styleScrollBar()
{
    // The scroll bar's look is chosen from the window's palette, so it is restyled on palette
    // changes.
    SlimScrollBar::style(m_scroll->verticalScrollBar(), appearanceOf(palette()));
}

void SettingsWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        paintIcons();
        styleScrollBar();
    }
}

// A tab whose rows change asks for a new layout: the window follows its height.
bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Layout requests from made tabs that are not current are ignored; choose refits when such a
    // tab comes back.
    if (event->type() == QEvent::LayoutRequest && watched == m_stack->currentWidget())
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

void SettingsWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Theme::drawer.resolve(this));
    painter.setPen(Theme::quaternary.resolve(this));
    // A hairline along the bar's bottom pixel row, at y = 63.
    painter.drawLine(0, barHeight - 1, width(), barHeight - 1);
}

#include "moc_SettingsWindow.cpp"

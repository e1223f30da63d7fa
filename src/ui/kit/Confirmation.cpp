/*
 * Builds a modal question dialog: two wrapped plain-text labels above a button box holding the
 * action button and Cancel. Clicking the action sets m_confirmed before accepting, so callers can
 * tell it apart from Cancel, which rejects and leaves the flag false. The minimum width is the
 * larger of what the title needs and what the laid-out content needs.
 */
#include "ui/kit/Confirmation.h"

#include "ui/kit/AppearanceHook.h"
#include "ui/kit/Theme.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QLabel *wrappedText(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so any markup in the title or message is shown literally.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

Confirmation::Confirmation(const QString &title, const QString &message, const QString &action,
                           QWidget *parent)
    : QDialog(parent)
    , m_title(wrappedText(title, this))
    , m_message(wrappedText(message, this))
{
    setWindowTitle(title);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    auto *words = new QVBoxLayout;
    words->setSpacing(10);
    words->addWidget(m_title);
    words->addWidget(m_message);

    // The buttons carry their words alone: no stock icon from the desktop's theme.
    auto *buttons = new QDialogButtonBox(this);
    m_action = buttons->addButton(action, QDialogButtonBox::DestructiveRole);
    m_cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    for (QPushButton *button : {m_action, m_cancel})
        button->setIcon(QIcon());
    // Drawn as the action it is: one that erases.
    AppearanceHook::follow(m_action, [button = m_action] {
        QPalette destructive = button->palette();
        // Only the button text's colour changes; the rest of the button's palette is kept.
        destructive.setColor(QPalette::ButtonText, Theme::due.resolve(button));
        button->setPalette(destructive);
    });
    // Cancel is the default and the action is not auto-default, so Enter chooses Cancel, never the
    // erasing action.
    m_action->setAutoDefault(false);
    m_cancel->setDefault(true);
    connect(m_action, &QPushButton::clicked, this, [this] {
        m_confirmed = true;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(18);
    column->addLayout(words);
    column->addWidget(buttons);
    // Wide enough for the title and the buttons; the words wrap within, never cut.
    setMinimumWidth(std::max(widthFor(title, font()), column->minimumSize().width()));
    m_cancel->setFocus();
}

int Confirmation::widthFor(const QString &title, const QFont &font)
{
    // A title 300 px wide needs 300 + 160 = 460; a 100 px title would need 260, which is raised to
    // 380.
    return std::max(narrowest, QFontMetrics(font).horizontalAdvance(title) + titleRoom);
}

QString Confirmation::title() const
{
    return m_title->text();
}

QString Confirmation::message() const
{
    return m_message->text();
}

#include "moc_Confirmation.cpp"

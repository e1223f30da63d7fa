#include "ui/inspector/RevealPrompt.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString revealWord(const char *english)
{
    return QCoreApplication::translate("RevealPrompt", english);
}

} // namespace

RevealPrompt::RevealPrompt(QWidget *over)
    : m_over(over)
{}

RevealPrompt::~RevealPrompt()
{
    m_reply = nullptr;
    delete m_dialog;
}

void RevealPrompt::ask(const Question &question, Reply reply)
{
    if (m_reply)
        answer(false);
    m_reply = std::move(reply);
    if (!m_dialog) {
        m_dialog = new QDialog(m_over->window());
        m_dialog->setObjectName(QStringLiteral("revealPrompt"));
        m_dialog->setWindowTitle(
            revealWord(QT_TRANSLATE_NOOP("RevealPrompt", "Show the hidden clip")));
        m_dialog->setWindowModality(Qt::WindowModal);
        auto *column = new QVBoxLayout(m_dialog);
        auto *title = new QLabel(m_dialog->windowTitle(), m_dialog);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        column->addWidget(title);
        m_messages = new QLabel(m_dialog);
        m_messages->setWordWrap(true);
        m_messages->setTextFormat(Qt::PlainText);
        column->addWidget(m_messages);
        m_prompt = new QLabel(m_dialog);
        m_prompt->setTextFormat(Qt::PlainText);
        column->addWidget(m_prompt);
        m_field = new QLineEdit(m_dialog);
        column->addWidget(m_field);
        auto *buttons =
            new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, m_dialog);
        column->addWidget(buttons);
        QObject::connect(buttons, &QDialogButtonBox::accepted, m_dialog, [this] { answer(true); });
        QObject::connect(buttons, &QDialogButtonBox::rejected, m_dialog, [this] { answer(false); });
        QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { answer(false); });
    }
    m_messages->setText(question.messages.join(u'\n'));
    m_messages->setVisible(!question.messages.isEmpty());
    m_prompt->setText(question.prompt);
    m_field->setEchoMode(question.echo ? QLineEdit::Normal : QLineEdit::Password);
    m_field->clear();
    m_field->setFocus();
    m_dialog->open();
}

void RevealPrompt::close()
{
    m_reply = nullptr;
    if (m_dialog) {
        m_field->clear();
        m_dialog->hide();
    }
}

void RevealPrompt::answer(bool accepted)
{
    Reply reply = std::exchange(m_reply, nullptr);
    if (!reply)
        return;
    std::optional<QString> typed;
    if (accepted)
        typed = m_field->text();
    // The field's own copy goes; what the check was handed it zeroes itself.
    m_field->clear();
    m_dialog->hide();
    reply(std::move(typed));
}

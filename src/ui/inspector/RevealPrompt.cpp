/*
 * Drives a window-modal password dialog, built on first use over a widget's window. open resets
 * it, and ask receives each question of a check with a Reply callback. submit passes the typed
 * text to the waiting reply, or keeps it until ask arrives. tryAgain resets the dialog after a
 * wrong password, and cancel answers a waiting reply with nothing, hides the dialog and runs the
 * cancelled callback. Every reply is taken out with std::exchange before it is called, so each one
 * runs at most once.
 */
#include "ui/inspector/RevealPrompt.h"

#include "ui/kit/Confirmation.h"
#include "ui/kit/Theme.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

QString revealWord(const char *english)
{
    // The context matches the QT_TRANSLATE_NOOP marks, so the marked texts find their
    // translations.
    return QCoreApplication::translate("RevealPrompt", english);
}

QLabel *revealText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Plain text keeps account names and the system's prompts from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

RevealPrompt::RevealPrompt(QWidget *over)
    : m_over(over)
{}

RevealPrompt::~RevealPrompt()
{
    // Both callbacks are dropped without being called, so the check gets no answer from this
    // prompt.
    m_reply = nullptr;
    m_cancelled = nullptr;
    delete m_dialog;
}

void RevealPrompt::build()
{
    // The dialog is parented to the window of m_over and is window-modal, so it blocks only that
    // window.
    m_dialog = new QDialog(m_over->window());
    m_dialog->setObjectName(QStringLiteral("revealPrompt"));
    m_dialog->setWindowTitle(revealWord(QT_TRANSLATE_NOOP("RevealPrompt", "Show the hidden clip")));
    m_dialog->setWindowModality(Qt::WindowModal);
    auto *column = new QVBoxLayout(m_dialog);
    column->setSpacing(10);
    QLabel *title = revealText(m_dialog);
    title->setText(m_dialog->windowTitle());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    m_explanation = revealText(m_dialog);
    column->addWidget(m_explanation);
    m_status = revealText(m_dialog);
    column->addWidget(m_status);
    auto *fieldRow = new QHBoxLayout;
    m_fieldLabel = new QLabel(m_dialog);
    m_fieldLabel->setTextFormat(Qt::PlainText);
    m_field = new QLineEdit(m_dialog);
    m_fieldLabel->setBuddy(m_field);
    fieldRow->addWidget(m_fieldLabel);
    fieldRow->addWidget(m_field, 1);
    column->addLayout(fieldRow);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok, m_dialog);
    column->addWidget(m_buttons);
    QObject::connect(m_buttons, &QDialogButtonBox::accepted, m_dialog, [this] { submit(); });
    QObject::connect(m_buttons, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
    // Cancel, Escape and the window's close button all end here.
    QObject::connect(m_dialog, &QDialog::rejected, m_dialog, [this] { cancel(); });
    m_dialog->setMinimumWidth(Confirmation::widthFor(m_dialog->windowTitle(), m_dialog->font()));
}

void RevealPrompt::open(const QString &account, std::function<void()> cancelled)
{
    if (!m_dialog)
        build();
    // Every reveal starts with no reply, no typed text and no questions counted.
    m_cancelled = std::move(cancelled);
    m_reply = nullptr;
    m_typed.reset();
    m_questions = 0;
    m_handed = false;
    m_explanation->setText(
        account.isEmpty()
            ? revealWord(QT_TRANSLATE_NOOP("RevealPrompt",
                                           "Enter your login password to show the hidden clip."))
            : revealWord(QT_TRANSLATE_NOOP("RevealPrompt",
                                           "Enter the login password of your account “%1” to "
                                           "show the hidden clip."))
                  .arg(account));
    m_fieldLabel->setText(revealWord(QT_TRANSLATE_NOOP("RevealPrompt", "Login password:")));
    m_field->setEchoMode(QLineEdit::Password);
    m_field->clear();
    setStatus(QString(), false);
    setWaiting(false);
    m_dialog->adjustSize();
    // open shows the dialog without blocking; results come back through the button connections.
    m_dialog->open();
    m_field->setFocus();
}

void RevealPrompt::ask(const Question &question, Reply reply)
{
    m_reply = std::move(reply);
    ++m_questions;
    if (!question.messages.isEmpty())
        setStatus(question.messages.join(u'\n'), false);
    // The first hidden question is the password the dialog asks for already; any other is
    // the system's own, in its words.
    if (m_questions > 1 || question.echo) {
        m_typed.reset();
        m_fieldLabel->setText(question.prompt.trimmed());
        m_field->setEchoMode(question.echo ? QLineEdit::Normal : QLineEdit::Password);
        setWaiting(false);
        m_field->setFocus();
    }
    // A password typed before the question arrived is handed over now.
    if (m_typed)
        hand(*std::exchange(m_typed, std::nullopt));
}

void RevealPrompt::close()
{
    m_reply = nullptr;
    m_typed.reset();
}

void RevealPrompt::tryAgain()
{
    // Any waiting reply and typed text are dropped, and the question count restarts, as a new
    // check will ask again.
    close();
    m_questions = 0;
    m_handed = false;
    m_fieldLabel->setText(revealWord(QT_TRANSLATE_NOOP("RevealPrompt", "Login password:")));
    m_field->setEchoMode(QLineEdit::Password);
    setWaiting(false);
    setStatus(revealWord(QT_TRANSLATE_NOOP("RevealPrompt", "That password was wrong. Try again.")),
              true);
    m_field->setFocus();
}

void RevealPrompt::dismiss()
{
    close();
    m_cancelled = nullptr;
    if (m_dialog) {
        m_field->clear();
        // The dialog's activity is read before hide, which would change it.
        const bool hadKeyboard = m_dialog->isActiveWindow();
        m_dialog->hide();
        // A dialog closed by the program rather than by a key of the user's can leave the
        // window manager to hand the keyboard elsewhere: it goes back to the window asked over.
        if (hadKeyboard)
            m_over->window()->activateWindow();
    }
}

void RevealPrompt::submit()
{
    // While a check is waiting, the field is disabled, so a second OK or Return sends nothing.
    if (!m_field->isEnabled())
        return;
    const QString typed = m_field->text();
    // The field's own copy goes; what the check is handed it zeroes itself.
    m_field->clear();
    setWaiting(true);
    // With no question yet, the text waits in m_typed until ask hands it over.
    if (m_reply)
        hand(typed);
    else
        m_typed = typed;
}

void RevealPrompt::cancel()
{
    // Both callbacks are taken out first. The reply hears std::nullopt, meaning no password, the
    // dialog hides, and the cancelled callback runs last.
    std::function<void()> cancelled = std::exchange(m_cancelled, nullptr);
    m_typed.reset();
    m_handed = false;
    if (Reply reply = std::exchange(m_reply, nullptr))
        reply(std::nullopt);
    dismiss();
    if (cancelled)
        cancelled();
}

void RevealPrompt::hand(const QString &typed)
{
    m_handed = true;
    // The reply is taken out before it runs, so one that calls ask again installs a new reply that
    // is not cleared afterwards.
    Reply reply = std::exchange(m_reply, nullptr);
    reply(typed);
}

void RevealPrompt::setWaiting(bool waiting)
{
    m_field->setEnabled(!waiting);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!waiting);
    // Waiting disables the field and OK and shows "Checking…"; leaving the wait empties the field
    // for a fresh entry.
    if (waiting)
        setStatus(revealWord(QT_TRANSLATE_NOOP("RevealPrompt", "Checking…")), false);
    else
        m_field->clear();
}

void RevealPrompt::setStatus(const QString &text, bool warning)
{
    m_status->setText(text);
    // An empty status is hidden, so it takes no room in the dialog.
    m_status->setVisible(!text.isEmpty());
    // The palette starts from the dialog's palette, so a plain status loses the red of an earlier
    // warning.
    QPalette palette = m_dialog->palette();
    if (warning)
        palette.setColor(QPalette::WindowText, Theme::Platform::red.resolve(m_dialog));
    m_status->setPalette(palette);
    // The dialog is resized because the status can appear, disappear or change its number of
    // lines.
    m_dialog->adjustSize();
}

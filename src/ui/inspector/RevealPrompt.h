#pragma once

#include "platform/CredentialPrompt.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QWidget;

// Asks for the user's login password in a dialog over the window of the widget it is given.
// The dialog opens at once, before the system asks, and hands the password over whenever
// the system asks for it; a wrong password is told in the same dialog, which asks again.
class RevealPrompt final : public CredentialPrompt
{
public:
    explicit RevealPrompt(QWidget *over);
    ~RevealPrompt() override;

    // Shows the dialog for the login password of the account. Giving up (Cancel, Escape,
    // closing the window) answers an open question with nothing, hides the dialog and then
    // runs cancelled.
    void open(const QString &account, std::function<void()> cancelled);
    void ask(const Question &question, Reply reply) override;
    // The check is over: nothing more is handed to it. The dialog stays until dismissed.
    void close() override;
    // The password handed over was wrong: says so and asks again, the field still masked.
    void tryAgain();
    void dismiss();
    // A password was handed to the check since the dialog opened or last asked again.
    bool handedPassword() const { return m_handed; }

    // The dialog once it was first opened, for its host and for tests.
    QDialog *dialog() const { return m_dialog; }

private:
    void build();
    void submit();
    void cancel();
    void hand(const QString &typed);
    void setWaiting(bool waiting);
    void setStatus(const QString &text, bool warning);

    QWidget *m_over;
    QPointer<QDialog> m_dialog;
    QLabel *m_explanation = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_fieldLabel = nullptr;
    QLineEdit *m_field = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    Reply m_reply;
    std::function<void()> m_cancelled;
    // Typed and confirmed before the system asked.
    std::optional<QString> m_typed;
    int m_questions = 0;
    bool m_handed = false;
};

#pragma once

#include "platform/CredentialPrompt.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QWidget;

// Asks for the password of an owner check in a dialog over the window of the widget it is
// given: "Show the hidden clip", what the system says, the field, Cancel and OK.
class RevealPrompt final : public CredentialPrompt
{
public:
    explicit RevealPrompt(QWidget *over);
    ~RevealPrompt() override;

    void ask(const Question &question, Reply reply) override;
    void close() override;

    // The dialog while a question is open, for its host and for tests.
    QDialog *dialog() const { return m_dialog; }

private:
    void answer(bool accepted);

    QWidget *m_over;
    QPointer<QDialog> m_dialog;
    QLabel *m_messages = nullptr;
    QLabel *m_prompt = nullptr;
    QLineEdit *m_field = nullptr;
    Reply m_reply;
};

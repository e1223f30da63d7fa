#pragma once

#include "ui/onboarding/model/SignInEnvironment.h"

#include <QWidget>

#include <functional>

class BrowserSignInButton;
class QLineEdit;
class QPushButton;
class SignInFormState;
class TintedLabel;

// The sign-in form: the browser buttons the server offers, then an e-mail address and a
// mailed code, with one message line under either step. It has no frame of its own; the
// Account tab and the welcome window place it. Return in a field runs that field's button
// and goes no further. When the step changes under the keyboard, the new step's field takes
// the focus. The server's providers are asked each time the form is shown.
class SignInForm : public QWidget
{
    Q_OBJECT

public:
    // signedIn runs after a successful sign-in, by code or through the browser.
    SignInForm(SignInParts parts, SignInEnvironment environment,
               std::function<void()> signedIn = {}, QWidget *parent = nullptr);
    ~SignInForm() override;

    SignInFormState &state() const { return *m_state; }

    BrowserSignInButton *appleButton() const { return m_apple; }
    BrowserSignInButton *googleButton() const { return m_google; }
    QLineEdit *emailField() const { return m_emailField; }
    QLineEdit *codeField() const { return m_codeField; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *verifyButton() const { return m_verify; }
    QPushButton *anotherEmailButton() const { return m_another; }
    TintedLabel *sentLine() const { return m_sent; }
    TintedLabel *messageLine() const { return m_message; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();

    SignInFormState *m_state;
    BrowserSignInButton *m_apple;
    BrowserSignInButton *m_google;
    QLineEdit *m_emailField;
    QPushButton *m_send;
    TintedLabel *m_sent;
    QLineEdit *m_codeField;
    QWidget *m_codeRow;
    QPushButton *m_verify;
    QPushButton *m_another;
    TintedLabel *m_message;
    bool m_showsEmailStep = true;
};

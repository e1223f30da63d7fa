/*
 * Lays out the sign-in form's widgets over a SignInFormState, which holds the step, the address,
 * the code, the labels and any error. Field edits and button clicks go straight to the state; each
 * changed signal runs follow, which copies the state back into the widgets and shows either the
 * browser buttons, address field and send button, or the sent line, code field and code row. An
 * event filter on both fields turns Return into the matching state call. Showing the form loads
 * the providers and hiding it forgets them.
 */
#include "ui/onboarding/SignInForm.h"

#include "ui/kit/Theme.h"
#include "ui/kit/TintedLabel.h"
#include "ui/onboarding/BrowserSignInButton.h"
#include "ui/onboarding/model/SignInFormState.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SignInForm::SignInForm(SignInParts parts, SignInEnvironment environment,
                       std::function<void()> signedIn, QWidget *parent)
    : QWidget(parent)
    , m_state(new SignInFormState(parts, std::move(environment), this))
    , m_apple(new BrowserSignInButton(m_state->handOff(BrowserSignIn::Provider::Apple), this))
    , m_google(new BrowserSignInButton(m_state->handOff(BrowserSignIn::Provider::Google), this))
    , m_emailField(new QLineEdit(this))
    , m_send(new QPushButton(this))
    , m_sent(
          new TintedLabel(QString(), Theme::font(Theme::TextStyle::Callout), Theme::primary, this))
    , m_codeField(new QLineEdit(this))
    , m_codeRow(new QWidget(this))
    , m_verify(new QPushButton(m_codeRow))
    , m_another(new QPushButton(tr("Use another email"), m_codeRow))
    , m_message(new TintedLabel(QString(), Theme::font(Theme::TextStyle::Callout),
                                Theme::Platform::red, this))
{
    // The state keeps the callback; the form itself never calls it.
    m_state->setOnSignedIn(std::move(signedIn));

    m_emailField->setAccessibleName(tr("Email"));
    m_emailField->setPlaceholderText(tr("you@example.com"));
    m_emailField->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText |
                                      Qt::ImhNoAutoUppercase);
    m_codeField->setAccessibleName(tr("Code"));
    m_codeField->setPlaceholderText(tr("123456"));
    m_codeField->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    m_sent->setWordWrap(true);
    m_message->setWordWrap(true);
    m_another->setFlat(true);
    m_another->setCursor(Qt::PointingHandCursor);
    m_verify->setDefault(true);

    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    rows->addWidget(m_apple);
    rows->addWidget(m_google);
    rows->addWidget(m_emailField);
    rows->addWidget(m_send, 0, Qt::AlignLeft);
    rows->addWidget(m_sent);
    rows->addWidget(m_codeField);
    auto *buttons = new QHBoxLayout(m_codeRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(m_verify, 0, Qt::AlignVCenter);
    buttons->addWidget(m_another, 0, Qt::AlignVCenter);
    buttons->addStretch();
    rows->addWidget(m_codeRow);
    rows->addWidget(m_message);

    // textEdited fires only on the user's own edits, so follow's setText calls do not feed back
    // into the state.
    connect(m_emailField, &QLineEdit::textEdited, m_state, &SignInFormState::setEmail);
    connect(m_codeField, &QLineEdit::textEdited, m_state, &SignInFormState::setCode);
    connect(m_send, &QPushButton::clicked, m_state, &SignInFormState::sendCode);
    connect(m_verify, &QPushButton::clicked, m_state, &SignInFormState::verify);
    connect(m_another, &QPushButton::clicked, m_state, &SignInFormState::useAnotherEmail);
    connect(m_state, &SignInFormState::changed, this, &SignInForm::follow);
    m_emailField->installEventFilter(this);
    m_codeField->installEventFilter(this);
    // Runs once here so the widgets match the state before any changed signal.
    follow();
}

SignInForm::~SignInForm() = default;

void SignInForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_state->loadProviders();
}

void SignInForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_state->forgetProviders();
}

bool SignInForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter key presses are taken; every other event goes on as usual.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::eventFilter(watched, event);
    // Return belongs to the field's own button, never to the window's main button.
    if (watched == m_emailField)
        m_state->sendCode();
    else
        m_state->verify();
    // Returning true stops the press here, so the window's own key handling never sees it.
    return true;
}

void SignInForm::follow()
{
    const SignInFormState &state = *m_state;
    const bool emailStep = state.step() == SignInFormState::Step::Email;
    // Hiding the focused field would hand the keys to the window and its main button.
    const QWidget *focus = window()->focusWidget();
    // Taken before anything is hidden, since hiding the focused field moves the focus elsewhere.
    const bool hadFocus = focus && isAncestorOf(focus);
    // m_showsEmailStep remembers the step last shown, so focus moves only on a real change of step
    // and not on every changed signal.
    const bool stepChanged = emailStep != m_showsEmailStep;
    m_showsEmailStep = emailStep;
    // Browser buttons show only on the address step, and each only if the state's providers
    // include it.
    m_apple->setVisible(emailStep && state.providers().apple);
    m_google->setVisible(emailStep && state.providers().google);
    m_emailField->setVisible(emailStep);
    m_send->setVisible(emailStep);
    m_sent->setVisible(!emailStep);
    m_codeField->setVisible(!emailStep);
    m_codeRow->setVisible(!emailStep);

    // Text is set only when it differs, so a field the user is typing in keeps its cursor and
    // selection.
    if (m_emailField->text() != state.email())
        m_emailField->setText(state.email());
    if (m_codeField->text() != state.code())
        m_codeField->setText(state.code());
    m_send->setText(state.sendLabel());
    m_send->setEnabled(state.canSend());
    m_sent->setText(state.sentText());
    m_verify->setText(state.verifyLabel());
    m_verify->setEnabled(state.canVerify());
    // The message line shows under either step, only while the state holds an error.
    m_message->setVisible(state.error().has_value());
    m_message->setText(state.error().value_or(QString()));
    // E.g. Return in the address field sends the code and the step flips, so the code field takes
    // the focus; if the focus was outside the form, it stays where it is.
    if (stepChanged && hadFocus)
        (emailStep ? m_emailField : m_codeField)->setFocus(Qt::OtherFocusReason);
}

#include "moc_SignInForm.cpp"

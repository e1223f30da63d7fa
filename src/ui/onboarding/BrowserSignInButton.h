#pragma once

#include <QWidget>

class BrowserHandOff;
class ProviderButton;
class QPushButton;
class TintedLabel;

// One provider's browser sign-in: its button, and while the browser is out, a line saying
// so with "Cancel". Draws a BrowserHandOff, which the sign-in form owns. When the browser
// comes back, the button's window comes to the front.
class BrowserSignInButton : public QWidget
{
    Q_OBJECT

public:
    explicit BrowserSignInButton(BrowserHandOff &handOff, QWidget *parent = nullptr);

    ProviderButton *button() const { return m_button; }
    QPushButton *cancelButton() const { return m_cancel; }
    // Whether the waiting line shows.
    bool waiting() const;

private:
    void follow();
    void bringWindowForward();

    BrowserHandOff &m_handOff;
    ProviderButton *m_button;
    QWidget *m_waiting;
    TintedLabel *m_finish;
    QPushButton *m_cancel;
};

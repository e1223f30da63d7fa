#pragma once

#include "ui/onboarding/WelcomeEnvironment.h"

#include <QWidget>

class ActionButton;
class PermissionRow;
class PermissionStatus;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QVariantAnimation;
class SignInForm;
class StepDots;
class SymbolLine;
class TryItCard;
class WelcomeSteps;

// The welcome window, 560 by 560: three steps that take a new user from keeping copies,
// through pasting with the quick panel, to signing in. Return presses the main button,
// except in a field of the sign-in form. The permission states are read every second
// while the window shows.
class OnboardingView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{560, 560};

    explicit OnboardingView(WelcomeEnvironment environment, QWidget *parent = nullptr);
    ~OnboardingView() override;

    WelcomeSteps &steps() const { return *m_steps; }
    PermissionStatus &status() const { return *m_status; }
    // The page of each step, the one showing, and its parts.
    QWidget *page(int step) const;
    PermissionRow *copiesRow() const { return m_copiesRow; }
    PermissionRow *pasteRow() const { return m_pasteRow; }
    TryItCard *tryIt() const { return m_tryIt; }
    QPushButton *tryPanelButton() const { return m_tryPanel; }
    SymbolLine *triedLine() const { return m_tried; }
    QWidget *keyCaps() const { return m_caps; }
    SignInForm *signInForm() const { return m_signIn; }
    SymbolLine *signedInLine() const { return m_signedIn; }
    ActionButton *mainButton() const { return m_main; }
    QPushButton *backButton() const { return m_back; }
    StepDots *dots() const { return m_dots; }

    // The quick panel showed, whoever opened it.
    void quickPanelShown();
    // The quick panel's hot key was replaced: the caps spell the new one.
    void hotKeyChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeCapturing();
    QWidget *makePasting();
    QWidget *makeSyncing();
    QWidget *makeFooter();
    void followSteps();
    void followStatus();
    void slideTo(int page);
    void placePages();
    void fillCaps();

    WelcomeEnvironment m_environment;
    WelcomeSteps *m_steps;
    PermissionStatus *m_status;
    QWidget *m_stage;
    QList<QWidget *> m_pages;
    int m_shown = 0;
    QVariantAnimation *m_slide;
    QVBoxLayout *m_capturingLayout = nullptr;
    QVBoxLayout *m_pointsLayout = nullptr;
    PermissionRow *m_copiesRow = nullptr;
    TryItCard *m_tryIt = nullptr;
    QWidget *m_caps = nullptr;
    QPushButton *m_tryPanel = nullptr;
    SymbolLine *m_tried = nullptr;
    PermissionRow *m_pasteRow = nullptr;
    SignInForm *m_signIn = nullptr;
    QWidget *m_signInPanel = nullptr;
    SymbolLine *m_signedIn = nullptr;
    StepDots *m_dots = nullptr;
    QPushButton *m_back = nullptr;
    ActionButton *m_main = nullptr;
};

#pragma once

#include "clips/Clip.h"
#include "ui/shell/model/MenuPanelState.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QHBoxLayout;
class QVBoxLayout;
struct ShellContext;

// The tray panel: a search field that hands over to the quick panel, the capture notice,
// the eight newest clips as click-to-copy rows, what waits for the user (skill updates,
// install requests from the phone) and a footer with the capture state, pausing and the
// ways into the library, the settings, the update check and quitting. It keeps no data
// but the text being typed; everything else is read from the model and the capture
// controller through its state and redrawn when they announce a change.
class MenuPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 360;
    static inline const QString objectNameText = QStringLiteral("menuBarPanel");

    struct Actions
    {
        // Closes the window the panel is in.
        std::function<void()> close;
        std::function<void()> openSettings;
        std::function<void()> openSkills;
        // Absent: the update check is off and its item hidden.
        std::function<void()> checkForUpdates;
        std::function<void()> quit;
        // The compact row of one clip.
        std::function<QWidget *(const Clip &clip)> makeRow;
    };

    MenuPanel(ShellContext &context, Actions actions, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    const MenuPanelState &state() const { return m_state; }

protected:
    void paintEvent(QPaintEvent *event) override;
    // Typing goes to the search field as soon as the panel opens.
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeSearchRow();
    QWidget *makeNotice();
    QWidget *makeRecent();
    QWidget *makeNeedsYou();
    QWidget *makeFooter();
    // A line about sync above the status row: a symbol and a caption.
    static QHBoxLayout *syncLine(const QString &symbol, const QString &text);
    QWidget *makeCaptureStatus();
    QWidget *makeMoreButton();
    void rebuild(QWidget *&section, QWidget *(MenuPanel::*make)());
    void searchChanged(const QString &text);
    void copy(const Clip &clip);
    void open(const QString &window);

    ShellContext &m_context;
    MenuPanelState m_state;
    Actions m_actions;
    QVBoxLayout *m_layout;
    QLineEdit *m_search = nullptr;
    QWidget *m_notice = nullptr;
    QWidget *m_recent = nullptr;
    QWidget *m_needsYou = nullptr;
    QWidget *m_footer = nullptr;
};

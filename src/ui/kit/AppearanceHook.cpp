#include "ui/kit/AppearanceHook.h"

#include "ui/kit/DynamicColor.h"

#include <QEvent>
#include <QWidget>

namespace {

// Restyles its widget when the appearance its palette resolves to changes; the restyling's
// own palette changes, in the same appearance, run nothing again.
class AppearanceWatch final : public QObject
{
public:
    AppearanceWatch(QWidget *widget, std::function<void()> restyle)
        : QObject(widget)
        , m_widget(widget)
        , m_restyle(std::move(restyle))
        , m_appearance(appearanceOf(widget->palette()))
    {
        widget->installEventFilter(this);
        m_restyle();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::PaletteChange) {
            const Appearance now = appearanceOf(m_widget->palette());
            if (now != m_appearance) {
                m_appearance = now;
                m_restyle();
            }
        }
        return false;
    }

private:
    QWidget *m_widget;
    std::function<void()> m_restyle;
    Appearance m_appearance;
};

} // namespace

namespace AppearanceHook {

void follow(QWidget *widget, std::function<void()> restyle)
{
    new AppearanceWatch(widget, std::move(restyle));
}

} // namespace AppearanceHook

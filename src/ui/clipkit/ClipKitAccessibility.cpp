/*
 * Gives each ClipThumb an accessible interface that hides it from screen readers, through a
 * factory registered with Qt once per process.
 */
#include "ui/clipkit/ClipKitAccessibility.h"

#include "ui/clipkit/ClipThumb.h"

#include <QAccessibleWidget>

namespace {

// A picture that screen readers should pass over: no role, no name, never shown.
class Decoration : public QAccessibleWidget
{
public:
    explicit Decoration(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = true;
        return state;
    }

    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

// Qt asks each installed factory for an object's interface, and returning null leaves the choice
// to the other factories or the default.
QAccessibleInterface *clipKitInterface(const QString &, QObject *object)
{
    if (auto *thumb = dynamic_cast<ClipThumb *>(object))
        return new Decoration(thumb);
    return nullptr;
}

} // namespace

namespace ClipKitAccessibility {

void install()
{
    // The function-local static runs the registration once, however many widgets call install().
    static const bool installed = [] {
        QAccessible::installFactory(clipKitInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace ClipKitAccessibility

#include "ui/kit/KitAccessibility.h"

#include "ui/kit/ClipThumb.h"
#include "ui/kit/GuideLabel.h"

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

QAccessibleInterface *kitInterface(const QString &, QObject *object)
{
    if (auto *thumb = dynamic_cast<ClipThumb *>(object))
        return new Decoration(thumb);
    if (auto *label = dynamic_cast<GuideLabel *>(object))
        return new QAccessibleWidget(label, QAccessible::Heading);
    return nullptr;
}

} // namespace

namespace KitAccessibility {

// Qt keeps a factory once, however often it is installed.
void install()
{
    QAccessible::installFactory(kitInterface);
}

} // namespace KitAccessibility

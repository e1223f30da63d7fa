#include "ui/kit/KitAccessibility.h"

#include "ui/kit/GuideLabel.h"

#include <QAccessibleWidget>

namespace {

QAccessibleInterface *kitInterface(const QString &, QObject *object)
{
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

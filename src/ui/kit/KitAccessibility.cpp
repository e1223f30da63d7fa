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

void install()
{
    static const bool installed = [] {
        QAccessible::installFactory(kitInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace KitAccessibility

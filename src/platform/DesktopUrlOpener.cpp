/*
 * Passes the address to QDesktopServices::openUrl and returns whether it succeeded.
 */
#include "platform/DesktopUrlOpener.h"

#include <QDesktopServices>

bool DesktopUrlOpener::launch(const QUrl &address)
{
    return QDesktopServices::openUrl(address);
}

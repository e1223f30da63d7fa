/*
 * Builds the environments the sign-in and permission screens take from the shell context. Each
 * returns a struct of values and callbacks. The callbacks capture the context's router by
 * reference, or a keyboard shared among copies of the struct.
 */
#include "ui/shell/ScreenSources.h"

#include "library/LibraryModel.h"
#include "library/ServerAddress.h"
#include "platform/DBusNotifications.h"
#include "platform/X11Connection.h"
#include "platform/X11PasteKeyboard.h"
#include "ui/clipkit/KitContext.h"
#include "ui/shell/ShellContext.h"
#include "ui/shell/UrlRouter.h"

#include <QDBusConnection>

#include <memory>

SignInEnvironment signInEnvironment(ShellContext &context)
{
    URLRouter &router = context.router;
    return SignInEnvironment{
        .apiBase = ServerAddress::configured(),
        .client = ClientEnvironment::forThisUser(),
        .openInBrowser = [&router](const QUrl &page) { return router.signInInBrowser(page); },
        .cancelInBrowser = [&router] { router.cancelSignIn(); },
    };
}

SignInParts signInParts(ShellContext &context)
{
    LibraryModel &model = context.model;
    return SignInParts{
        .sync = model.sync(),
        .server = model.serverOperations(),
        .syncState = context.syncState,
    };
}

PermissionStatus::Sources permissionSources(ShellContext &context, QObject *owner)
{
    // Off X11 the keyboard stays null, so trusted reports false.
    std::shared_ptr<X11PasteKeyboard> keyboard;
    if (const std::optional<X11Connection> x11 = X11Connection::ofApplication())
        keyboard = std::make_shared<X11PasteKeyboard>(*x11);
    return PermissionStatus::Sources{
        .copies = PermissionStatus::copiesOf(context.capture),
        .trusted = [keyboard] { return keyboard && keyboard->isTrusted(); },
        .notifications = new DBusNotifications(QDBusConnection::sessionBus(), {}, owner),
        .clock = &context.kit.clock,
    };
}

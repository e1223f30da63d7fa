#include "api/ClientEnvironment.h"
#include "clips/Clock.h"
#include "library/LibraryModel.h"
#include "ui/kit/KitContext.h"
#include "ui/kit/KitImages.h"
#include "ui/reader/ReaderWindow.h"
#include "ui/shell/QuickPanelAdapter.h"
#include "ui/shell/ShellContext.h"
#include "ui/shell/ShellRegistry.h"

namespace {

QWidget *makeReader(ShellContext &context, const Clip &clip)
{
    ReaderEnvironment environment;
    environment.apiBase = LibraryModel::configuredAPIBase();
    environment.client = ClientEnvironment::forThisUser();
    environment.clock = std::make_shared<SystemClock>();
    environment.opener = &context.opener;
    environment.pictures = &context.kit.images.remote();
    return new ReaderWindow(context.model, clip, std::move(environment));
}

} // namespace

// One line per screen that plugs into the shell.
void registerScreens(ShellRegistry &registry)
{
    registry.setReader(makeReader);
    registry.setQuickPanel(QuickPanelAdapter::make);
}

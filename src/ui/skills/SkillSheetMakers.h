#pragma once

#include "clips/SkillRepoRef.h"
#include "ui/skills/model/SkillEnvironment.h"
#include "ui/skills/model/SkillParts.h"

#include <QFuture>

#include <functional>

class LibraryStore;
class QDialog;
class QSettings;
class QWidget;

// The library window's two skills sheets, as it asks for them: each call makes a new dialog
// for the window to show, or null when there is nothing to show; the import offer makes the
// maker of one once it has looked the skills up.
namespace SkillSheetMakers {

// Makes a dialog on the main thread.
using SheetMaker = std::function<QDialog *(QWidget *parent)>;
using ImportOffer = std::function<QFuture<SheetMaker>(LibraryStore &store)>;
using InstallSheet = std::function<QDialog *(const SkillRepoRef &repo, QWidget *parent)>;

// The one-time import offer over the library and its settings, looked up on the thread pool:
// no maker once it was answered or when every installed source is in the library.
ImportOffer importOffer(SkillParts library, QSettings &settings);
// A new install model and sheet for each repository, over an environment made anew for
// each; null without a server, since targets come only with one.
InstallSheet installSheet(std::function<SkillEnvironment()> environment);

} // namespace SkillSheetMakers

#pragma once

#include "clips/Clip.h"
#include "present/ClipDisplay.h"
#include "ui/inspector/model/ActionChoice.h"
#include "ui/inspector/model/InspectorContent.h"

#include <QJsonObject>

// What each part of the detail view is drawn from: two equal keys draw the part alike, so an
// update of the shown clip builds again only the parts whose key changed and leaves the rest,
// with their selections, scroll positions and open menus. The view's layout (which parts, in
// which sizes) is the host's and the clip's kind; these keys cover what varies within it.
namespace SectionKeys {

using Key = QJsonObject;

Key hero(const Clip &clip, InspectorContent::Hero hero);
Key shelfLine(const Clip &clip, const ClipDisplay &display, bool editing);
Key titleBlock(const Clip &clip, const ClipDisplay &display, bool compact);
Key digest(const Clip &clip);
Key headlineAndSummary(const Clip &clip, const ClipDisplay &display);
Key actions(const ActionChoice &choice);
// revealed, checking: the state of a secret's owner check.
Key kindBlock(const Clip &clip, const ClipDisplay &display, bool revealed, bool checking);
// An editable note is a field that keeps what the user types: only its presence counts.
Key note(const Clip &clip, bool editing);

} // namespace SectionKeys

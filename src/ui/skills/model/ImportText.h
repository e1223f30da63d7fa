#pragma once

#include "skills/SkillImport.h"

#include <QList>
#include <QString>

// The import sheet's texts, each looked up as one pattern of the interface's catalog.
namespace ImportText {

// At most this many sources are listed; the rest are counted in moreLine().
constexpr int listedRows = 6;

QString title();
// "Quillmoor found 5 skills on this Mac from 2 sources, including ..."
QString summary(const QList<SkillImport::Item> &items);
QString explanation();
// A link without its scheme (a GitHub repository as "owner/repo"); a note by its skill.
QString rowLabel(const SkillImport::Item &item);
QString rowCount(const SkillImport::Item &item);
// "and 1 more" for the items past the listed rows; "" when none are left over.
QString moreLine(int itemCount);
QString importButton(int itemCount);
QString notNow();

} // namespace ImportText

/*
 * Builds the import sheet's translated strings from its list of items. These are the summary with
 * its skill and linked-source counts, a short label and skill count for each row, the line for
 * rows beyond the listed ones, and the button texts.
 */
#include "ui/skills/model/ImportText.h"

#include <QCoreApplication>

namespace ImportText {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ImportText", text);
}

QString skillCount(qsizetype count)
{
    // Only exactly one takes the singular, so zero reads 0 skills.
    return count == 1 ? tr("1 skill") : tr("%1 skills").arg(count);
}

} // namespace

QString title()
{
    return tr("Import Your Skills?");
}

QString summary(const QList<SkillImport::Item> &items)
{
    qsizetype skills = 0;
    qsizetype sources = 0;
    for (const SkillImport::Item &item : items) {
        skills += item.skills.size();
        // Only link items count as sources: two link items with 3 and 2 skills plus one other item
        // with 1 skill give 6 skills from 2 sources.
        sources += item.isLink ? 1 : 0;
    }
    QString from;
    if (sources == 1)
        from = tr(" from 1 source");
    else if (sources > 1)
        from = tr(" from %1 sources").arg(sources);
    // With no link items the second placeholder is empty, so the sentence goes straight from on
    // this Mac to the comma.
    return tr("Quillmoor found %1 on this Mac%2, including ones added with npx skills. Add "
              "them to your Skills shelf?")
        .arg(skillCount(skills), from);
}

QString explanation()
{
    return tr("Nothing is installed or changed on your Mac. Each source becomes a link on the "
              "Skills shelf; for GitHub repositories Quillmoor lists their skills and tells you "
              "about updates.");
}

QString rowLabel(const SkillImport::Item &item)
{
    // An item that is not a link shows its first skill's name, or its own text when it lists no
    // skills.
    if (!item.isLink)
        return item.skills.isEmpty() ? item.text : item.skills.first();
    QString label = item.text;
    label.remove(QStringLiteral("https://github.com/"));
    label.remove(QStringLiteral("https://"));
    return label;
}

QString rowCount(const SkillImport::Item &item)
{
    return skillCount(item.skills.size());
}

QString moreLine(int itemCount)
{
    // If listedRows were 5, eight items would give and 3 more, and five or fewer give an empty
    // line.
    if (itemCount <= listedRows)
        return QString();
    return tr("and %1 more").arg(itemCount - listedRows);
}

QString importButton(int itemCount)
{
    return itemCount == 1 ? tr("Import 1 Item") : tr("Import %1 Items").arg(itemCount);
}

QString notNow()
{
    return tr("Not Now");
}

} // namespace ImportText

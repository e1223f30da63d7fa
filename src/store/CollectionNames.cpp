/*
 * Maps a search word to a shelf. The alias table is tried first with an exact match; then the word
 * is lowercased, stripped of hyphens, and tried against two extra spellings and the shelves' raw
 * texts.
 */
#include "store/CollectionNames.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QHash<QString, Collection> &aliases()
{
    static const QHash<QString, Collection> table{
        {u"阅读"_s, Collection::Read},      {u"工具"_s, Collection::Tools},
        {u"代码"_s, Collection::Code},      {u"灵感"_s, Collection::Ideas},
        {u"联系"_s, Collection::People},    {u"购物"_s, Collection::Shop},
        {u"资料"_s, Collection::Reference}, {u"提示词"_s, Collection::Prompts},
    };
    return table;
}

} // namespace

std::optional<Collection> collectionNamed(const QString &word)
{
    if (const auto alias = aliases().constFind(word); alias != aliases().constEnd())
        return *alias;
    // For example "Shop-ping" folds to "shopping" and reads as Shop; aliases are matched before
    // any folding.
    const QString folded = word.toLower().remove(u'-');
    if (folded == "shopping"_L1)
        return Collection::Shop;
    if (folded == "prompt"_L1)
        return Collection::Prompts;
    return fromRawText<Collection>(folded);
}

#pragma once

#include <QList>
#include <QString>

#include <utility>

class BoundedPattern;

// The double-dash parameters of an image or video prompt ("--ar 16:9 --v").
namespace PromptParams {

// One shared expression: a flag at the start or after white space, with the word after
// it as its value unless that word starts with a hyphen.
const BoundedPattern &flag();

// Every flag in order, as (flag name lower-cased, value or empty text).
QList<std::pair<QString, QString>> of(const QString &text);

// The text with every flag and its value taken out, trimmed.
QString withoutParameters(const QString &text);

} // namespace PromptParams

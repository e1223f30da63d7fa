#pragma once

#include <QHash>
#include <QList>
#include <QString>

struct HtmlToken
{
    enum class Kind { Text, Open, Close };

    Kind kind = Kind::Text;
    QString name;                       // lower case, for tags
    QHash<QString, QString> attributes; // lower-case names, decoded values
    QString text;                       // decoded, for text
};

// A forgiving HTML tokenizer for pulling readable text out of pages: tags with their
// attributes and text with character references decoded. Comments, doctypes and
// processing instructions are dropped; the content of script, style, textarea and title
// is kept as one text token.
namespace HtmlTokenizer {

QList<HtmlToken> tokenize(const QString &html);

QString decodeEntities(const QString &text);

// Elements that never have content or a closing tag.
bool isVoid(const QString &name);

} // namespace HtmlTokenizer

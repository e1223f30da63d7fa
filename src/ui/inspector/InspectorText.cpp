/*
 * Builds the small text widgets of the detail view as free functions, each returning a new widget
 * under the given parent. Short texts go to InkLabel, while whole hands a text longer than a page
 * to PagedDocument. PagedDocument gets a fill function that formats each page's part.
 */
#include "ui/inspector/InspectorText.h"

#include "ui/cards/PagedDocument.h"
#include "ui/inspector/SymbolTint.h"
#include "ui/kit/InkLabel.h"
#include "ui/kit/RoundedPanel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>

namespace InspectorText {

QLabel *plain(const QString &text, const QFont &font, DynamicColor colour, QWidget *parent)
{
    // A line limit of 1 with no wrapping keeps the label to a single line; a Maximum width lets it
    // shrink below its hint but never grow past it.
    auto *label = new InkLabel(text, font, colour, 1, parent);
    label->setWordWrap(false);
    QSizePolicy policy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

QWidget *labelled(const QString &symbol, const QString &text, const QFont &font,
                  DynamicColor colour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The icon is 1.6 cap heights, rounded; a cap height of 10 px gives a 16 px icon.
    const int side = int(std::round(QFontMetricsF(font).capHeight() * 1.6));
    auto *icon = new QLabel(row);
    SymbolTint::onLabel(icon, symbol, side, colour);
    icon->setAlignment(Qt::AlignTop);
    // Top alignment plus a 2 px top margin keeps the icon beside the first text line when the text
    // wraps.
    icon->setContentsMargins(0, 2, 0, 0);
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *label = new InkLabel(text, font, colour, std::nullopt, row);
    layout->addWidget(label, 1);
    return row;
}

QWidget *inset(QWidget *content, DynamicColor fill, QWidget *parent)
{
    return new RoundedPanel(fill, 10, content, 12, parent);
}

bool isLong(const QString &text)
{
    // Strictly more than a page's characters: a text of exactly one page stays a label.
    return text.size() > PagedDocument::pageCharacters;
}

QWidget *whole(const QString &text, const QFont &font, DynamicColor colour, qreal lineSpacing,
               QWidget *parent)
{
    if (!isLong(text))
        return new InkLabel(text, font, colour, std::nullopt, parent);
    // Runs once per page with that page's part. The lambda captures copies of the font, colour and
    // spacing, and resolves the colour from the appearance it is given, not from a widget.
    const auto fill = [font, colour, lineSpacing](QTextDocument &page,
                                                  const PagedDocument::Part &part,
                                                  Appearance appearance) {
        page.setDefaultFont(font);
        QTextCharFormat format;
        format.setFont(font);
        format.setForeground(colour.resolve(appearance));
        QTextBlockFormat block;
        // LineDistanceHeight adds lineSpacing pixels between lines.
        block.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        QTextCursor cursor(&page);
        cursor.setBlockFormat(block);
        // The block's own character format is set as well, so the paragraph mark takes the same
        // font and colour as the inserted text.
        cursor.setBlockCharFormat(format);
        cursor.insertText(part.text.toString(), format);
    };
    return new PagedDocument(text, fill, parent);
}

} // namespace InspectorText

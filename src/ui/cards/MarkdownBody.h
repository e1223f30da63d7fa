#pragma once

#include "ui/cards/DocumentWidget.h"

#include <optional>

// A Markdown clip's quick preview: headings, a title with its red rule, bullets, task items
// and quotes, line by line.
class MarkdownBody : public DocumentWidget
{
    Q_OBJECT

public:
    MarkdownBody(const QString &text, std::optional<int> lineLimit, bool showsTitle,
                 QWidget *parent = nullptr);

protected:
    void build(MarkdownDocument &document) override;

private:
    QString m_text;
    std::optional<int> m_lineLimit;
    bool m_showsTitle;
};

#pragma once

#include "ui/cards/DocumentWidget.h"
#include "ui/cards/MarkdownPreview.h"
#include "ui/cards/PagedDocument.h"

#include <optional>

// A Markdown clip's quick preview: headings, a title with its red rule, bullets, task items
// and quotes, line by line.
class MarkdownBody : public DocumentWidget
{
    Q_OBJECT

public:
    MarkdownBody(const QString &text, std::optional<int> lineLimit, bool showsTitle,
                 QWidget *parent = nullptr);

    // The same preview of a text of any length, without a line limit, set in pages.
    static PagedDocument *paged(const QString &text, bool showsTitle, QWidget *parent = nullptr);
    // Sets the rows; those of a part that goes on from another keep their space above.
    static void setRows(MarkdownDocument &document, const QList<MarkdownPreview::Row> &rows,
                        bool continues);

protected:
    void build(MarkdownDocument &document) const override;

private:
    QString m_text;
    std::optional<int> m_lineLimit;
    bool m_showsTitle;
};

#pragma once

#include <QHash>
#include <QLabel>

// Word-wrapped plain text that remembers its height for each width. While the preview
// settles, its layouts ask the same widths again and again, and every answer would lay out
// the whole text anew.
class PreviewText : public QLabel
{
public:
    explicit PreviewText(const QString &text, QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    mutable QHash<int, int> m_heights;
};

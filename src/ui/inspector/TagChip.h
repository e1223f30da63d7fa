#pragma once

#include <QWidget>

// One topic in the topics editor: its text on a faint capsule, with a button that removes
// it. A chip narrower than its text cuts the text with an ellipsis.
class TagChip : public QWidget
{
    Q_OBJECT

public:
    explicit TagChip(const QString &tag, QWidget *parent = nullptr);

    const QString &tag() const { return m_tag; }

signals:
    void removeRequested(const QString &tag);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_tag;
};

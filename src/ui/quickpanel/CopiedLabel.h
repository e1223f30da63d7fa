#pragma once

#include <QWidget>

// The copied notice's capsule: a check mark and a short text in paper on ink. The notice
// window shows one; the snapshot gallery lays two side by side.
class CopiedLabel : public QWidget
{
    Q_OBJECT

public:
    explicit CopiedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

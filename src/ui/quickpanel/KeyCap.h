#pragma once

#include <QWidget>

// A key's name on a faint rounded cap, as the footer's hints and the badges show it.
class KeyCap : public QWidget
{
public:
    explicit KeyCap(const QString &keys, QWidget *parent = nullptr);

    const QString &keys() const { return m_keys; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QFont capFont();

    QString m_keys;
};

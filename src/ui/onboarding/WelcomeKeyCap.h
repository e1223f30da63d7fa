#pragma once

#include <QWidget>

// One key of the hot key on a faint rounded cap, at least 44 by 40 px, wider for a long
// name such as "Shift".
class WelcomeKeyCap : public QWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 44;
    static constexpr int height = 40;

    explicit WelcomeKeyCap(const QString &key, QWidget *parent = nullptr);

    const QString &key() const { return m_key; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
};

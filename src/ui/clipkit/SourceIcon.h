#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <optional>

class AppIconCache;

// The icon of the application a clip came from, size by size; without an identifier or an
// installed application it is hidden and takes no space.
class SourceIcon : public QWidget
{
public:
    SourceIcon(AppIconCache &icons, qreal size, QWidget *parent = nullptr);

    void setBundle(const std::optional<QString> &bundle);
    bool hasIcon() const { return !m_icon.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppIconCache &m_icons;
    qreal m_size;
    QIcon m_icon;
};

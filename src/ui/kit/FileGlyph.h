#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

// The icon of a file's type, 46 by 46, found by the file's name alone so that drawing it
// never reads the file or waits on a slow disk.
class FileGlyph : public QWidget
{
public:
    static constexpr int side = 46;

    explicit FileGlyph(const QString &path, QWidget *parent = nullptr);

    // The desktop theme's icon of the type, else its generic type's, else a plain file icon.
    static QIcon iconFor(const QString &path, const QStyle *style);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};

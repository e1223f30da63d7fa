/*
 * Looks up an icon for a file's type once, at construction, and paints it stretched over the
 * widget's fixed square. The lookup tries the theme icon for the type, then the theme icon for its
 * generic type, then the style's plain file icon.
 */
#include "ui/kit/FileGlyph.h"

#include <QMimeDatabase>
#include <QPainter>
#include <QStyle>

FileGlyph::FileGlyph(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_icon(iconFor(path, style()))
{
    setFixedSize(side, side);
}

QIcon FileGlyph::iconFor(const QString &path, const QStyle *style)
{
    // MatchExtension keeps the lookup to the name alone; a path with an unknown extension falls
    // through to the generic or plain icon.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        icon = style->standardIcon(QStyle::SP_FileIcon);
    return icon;
}

void FileGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_icon.paint(&painter, rect());
}

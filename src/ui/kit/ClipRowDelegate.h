#pragma once

#include <QHash>
#include <QStyledItemDelegate>
#include <QUrl>

class RemotePicture;
struct KitContext;

// Draws a list's clips as clip rows. The model gives each row's Clip under
// clipRole.
class ClipRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int clipRole = Qt::UserRole + 1;
    // Web pictures the delegate waits for or holds at once; rows past this many
    // show their placeholder until the list scrolls back to them.
    static constexpr qsizetype remoteLimit = 128;

    explicit ClipRowDelegate(const KitContext &context, QObject *parent = nullptr);
    ~ClipRowDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QImage remotePicture(const QUrl &url, const QWidget *view) const;
    static QColor listGround(const QWidget *view);

    const KitContext &m_context;
    mutable QHash<QUrl, RemotePicture *> m_remote;
};

#pragma once

#include <QStyledItemDelegate>

class RowPictures;
struct KitContext;

// Draws a list's clips as clip rows. The model gives each row's Clip under
// clipRole.
class ClipRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int clipRole = Qt::UserRole + 1;

    explicit ClipRowDelegate(const KitContext &context, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static QColor listGround(const QWidget *view);

    const KitContext &m_context;
    RowPictures *m_remote;
};

#pragma once

#include "ui/clipkit/ClipRow.h"

#include <QPointer>
#include <QStyledItemDelegate>

class RowPictures;
struct KitContext;

// Draws the quick panel's list: its clips as clip rows in a panel's look. The model gives each
// row's Clip under clipRole and its shortcut number, when it has one, under shortcutRole; a
// selected item is the selected row. A row with a header title draws that title instead.
class QuickPanelDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int clipRole = Qt::UserRole + 1;
    static constexpr int shortcutRole = Qt::UserRole + 2;

    QuickPanelDelegate(const KitContext &context, ClipRow::Style style, QObject *parent = nullptr);

    // The search text whose free words the titles mark.
    void setQuery(const QString &query) { m_query = query; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    static constexpr int headerLeading = 4;
    static constexpr int headerTop = 4;

    static void paintHeader(QPainter &painter, const QStyleOptionViewItem &option,
                            const QString &title, const QString &symbol);
    static QFont headerFont();

    const KitContext &m_context;
    ClipRow::Style m_style;
    QString m_query;
    RowPictures *m_remote;
    mutable QPointer<const QWidget> m_view;
};

#pragma once

#include <QPointer>
#include <QStyledItemDelegate>
#include <QUrl>

class RowPictures;
struct KitContext;

// Draws a list's clips as clip rows. The model gives each row's Clip under clipRole and its
// shortcut number, when it has one, under shortcutRole; a selected item is the selected row.
// A row with a header title draws that title instead.
class CardTopRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int clipRole = Qt::UserRole + 1;
    static constexpr int shortcutRole = Qt::UserRole + 2;

    CardTopRowDelegate(const KitContext &context, bool compact, QObject *parent = nullptr);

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
    QImage picture(const QUrl &url, const QWidget *view) const;

    const KitContext &m_context;
    bool m_compact;
    QString m_query;
    RowPictures *m_remote;
    mutable QPointer<const QWidget> m_view;
};

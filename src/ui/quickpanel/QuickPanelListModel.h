#pragma once

#include <QAbstractListModel>
#include <QPointer>

class QuickPanelModel;

// The panel's listed items (suggestions, then clips) as rows for the row delegate: each
// item's Clip and, for the first nine, its shortcut number. With suggestions for a window
// title, a header row leads the suggestions and another the clips; headers are not items.
class QuickPanelListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int shortcutCount = 9;
    // A header row's title; its symbol under Qt::DecorationRole.
    static constexpr int headerRole = Qt::UserRole + 3;

    explicit QuickPanelListModel(QObject *parent = nullptr);

    // Follows the model's lists from now on; none shows nothing.
    void setModel(QuickPanelModel *model);

    // The row of an item, and the item of a row (-1 for a header or no row).
    int rowOfItem(int item) const;
    int itemOfRow(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    bool hasHeaders() const;

    QPointer<QuickPanelModel> m_model;
    QMetaObject::Connection m_connection;
};

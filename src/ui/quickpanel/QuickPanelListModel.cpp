/*
 * Flattens QuickPanelModel's items into list rows. When the model has suggestions and a context,
 * two header rows are inserted: row 0 heads the suggestions and the row after the last suggestion
 * heads the rest. rowOfItem and itemOfRow convert between item indices and rows. data serves
 * header rows by title and symbol, and item rows by Clip, shortcut number and title. Any change in
 * the model's lists resets the whole list.
 */
#include "ui/quickpanel/QuickPanelListModel.h"

#include "present/ClipDisplay.h"
#include "present/PanelWords.h"
#include "ui/quickpanel/QuickPanelDelegate.h"
#include "ui/quickpanel/model/QuickPanelModel.h"

QuickPanelListModel::QuickPanelListModel(QObject *parent)
    : QAbstractListModel(parent)
{}

void QuickPanelListModel::setModel(QuickPanelModel *model)
{
    // The swap sits inside a reset so views drop the old rows; the old model is disconnected first
    // so its listsChanged no longer resets this list.
    beginResetModel();
    disconnect(m_connection);
    m_model = model;
    if (model) {
        m_connection = connect(model, &QuickPanelModel::listsChanged, this, [this] {
            beginResetModel();
            endResetModel();
        });
    }
    endResetModel();
}

bool QuickPanelListModel::hasHeaders() const
{
    return m_model && !m_model->suggestions().isEmpty() && m_model->context();
}

int QuickPanelListModel::rowOfItem(int item) const
{
    if (!m_model || item < 0 || item >= m_model->itemCount())
        return -1;
    if (!hasHeaders())
        return item;
    // Example with 3 suggestions: item 2 is row 3, and item 3 is row 5, after the second header at
    // row 4.
    return item < m_model->suggestions().size() ? item + 1 : item + 2;
}

int QuickPanelListModel::itemOfRow(int row) const
{
    if (!m_model || row < 0 || row >= rowCount())
        return -1;
    if (!hasHeaders())
        return row;
    const int suggestions = int(m_model->suggestions().size());
    // With 3 suggestions, rows 0 and 4 are headers; row 2 is item 1 and row 6 is item 4.
    if (row == 0 || row == suggestions + 1)
        return -1;
    return row <= suggestions ? row - 1 : row - 2;
}

int QuickPanelListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_model)
        return 0;
    return m_model->itemCount() + (hasHeaders() ? 2 : 0);
}

QVariant QuickPanelListModel::data(const QModelIndex &index, int role) const
{
    if (!m_model || !index.isValid())
        return {};
    const int item = itemOfRow(index.row());
    if (item < 0) {
        // A header row is either row 0, which heads the suggestions, or the one heading the clips.
        const bool first = index.row() == 0;
        if (role == headerRole || role == Qt::DisplayRole) {
            if (first)
                return PanelWords::suggestionsFor(*m_model->context());
            // The clips' header names the scope, or reads as recent when the scope is the whole
            // library.
            return m_model->scope() == LibraryScope::all()
                       ? PanelWords::recent()
                       : QuickPanelModel::scopeTitle(m_model->scope());
        }
        if (role == Qt::DecorationRole && first)
            return QStringLiteral("sparkle");
        return {};
    }
    // The model is asked by shortcut number, which counts from one, so item 0 is shortcut 1.
    const std::optional<Clip> clip = m_model->clipAtShortcut(item + 1);
    switch (role) {
    case QuickPanelDelegate::clipRole:
        return QVariant::fromValue(*clip);
    case QuickPanelDelegate::shortcutRole:
        // Only the first shortcutCount items, items 0 to 8, carry a number; the number is the item
        // plus one.
        return item < shortcutCount ? QVariant(item + 1) : QVariant();
    case Qt::AccessibleTextRole:
    case Qt::DisplayRole:
        return clip->title.value_or(ClipDisplay::firstLine(clip->text));
    default:
        return {};
    }
}

Qt::ItemFlags QuickPanelListModel::flags(const QModelIndex &index) const
{
    // Header rows are neither enabled nor selectable, so clicks and the selection pass over them.
    if (itemOfRow(index.row()) < 0)
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

#include "moc_QuickPanelListModel.cpp"

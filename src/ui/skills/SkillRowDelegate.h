#pragma once

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QRect>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Draws one installed skill per row of a list: its tile, name and "Update" badge, its
// description, where it came from and which tools use it, then a spinner or an "Update"
// button, and the "…" button of its menu. The buttons are drawn, and clicks on them are
// found by position and reported as signals.
class SkillRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    // What a row shows, read from the model under these roles; the name is the display role.
    enum Role {
        DescriptionRole = Qt::UserRole + 1, // QString, empty for none
        SourceLineRole,                     // "owner/repo · Claude Code, Cursor"
        ToolNamesRole,                      // every tool's name, for the tool tip
        HasUpdateRole,                      // bool
        WorkingRole,                        // bool: its update runs
    };

    static constexpr int verticalInset = 6;
    static constexpr int horizontalInset = 16;
    static constexpr int spacing = 12;
    static constexpr int tileSide = 30;
    static constexpr int descriptionLines = 2;

    // Where each part of a row goes; empty rectangles for parts the row does not have.
    struct Geometry
    {
        QRect tile;
        QRect name;
        QRect badge;
        QRect description;
        QRect source;
        QRect status; // the spinner or the "Update" button
        QRect more;
    };

    explicit SkillRowDelegate(QAbstractItemView *view);

    Geometry geometry(const QRect &row, const QModelIndex &index) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

signals:
    void updateClicked(const QModelIndex &index);
    // The "…" button: where its menu opens, in global coordinates.
    void moreClicked(const QModelIndex &index, const QPoint &menuAt);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    enum class Part { None, Update, More };

    Part partAt(const QRect &row, const QModelIndex &index, const QPoint &point) const;
    int rowWidth() const;
    void paintUpdateButton(QPainter &painter, const QRect &rect, bool pressed) const;

    QAbstractItemView *m_view;
    QPersistentModelIndex m_pressedIndex;
    Part m_pressedPart = Part::None;
};

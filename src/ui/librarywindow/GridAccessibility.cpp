/*
 * Presents the library grid to accessibility tools as a List whose children are the cards it
 * paints, each identified by a card id string. The factory gives every ClipGridView a
 * GridInterface, which asks the grid for its current card ids on each query and makes a
 * CardInterface for an id the first time it is asked for. That card interface is registered with
 * Qt and its Id is kept in a hash, so later queries return the same object, and all of them are
 * deleted with the grid interface. A card interface holds only a guarded grid pointer and its id,
 * and looks its card up again on every call.
 */
#include "ui/librarywindow/GridAccessibility.h"

#include "ui/librarywindow/ClipGridView.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {

class GridInterface;

// One painted card of the grid.
class CardInterface final : public QAccessibleInterface
{
public:
    CardInterface(ClipGridView *grid, QString id)
        : m_grid(grid)
        , m_id(std::move(id))
    {}

    // Valid only while the grid still exists and still reports a card for this id, so a card
    // dropped from the grid turns invalid rather than describing old data.
    bool isValid() const override { return m_grid && card(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_grid ? m_grid->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return m_grid ? QAccessible::queryAccessibleInterface(m_grid) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        const std::optional<ClipGridView::AccessibleCard> found = card();
        if (!found)
            return {};
        if (kind == QAccessible::Name)
            return found->name;
        if (kind == QAccessible::Description)
            return found->description;
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const std::optional<ClipGridView::AccessibleCard> found = card();
        if (!found || !m_grid)
            return {};
        // The card's rect is in viewport coordinates; accessibility expects screen coordinates, so
        // the top-left is mapped to global and the size kept.
        return QRect(m_grid->viewport()->mapToGlobal(found->rect.topLeft()), found->rect.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const std::optional<ClipGridView::AccessibleCard> found = card();
        state.selectable = true;
        state.selected = found && found->selected;
        // A card the grid no longer knows, or one whose rect is empty, is reported invisible while
        // staying selectable.
        state.invisible = !found || found->rect.isEmpty();
        return state;
    }

private:
    std::optional<ClipGridView::AccessibleCard> card() const
    {
        return m_grid ? m_grid->accessibleCard(m_id) : std::nullopt;
    }

    QPointer<ClipGridView> m_grid;
    QString m_id;
};

// The grid as a list of its cards.
class GridInterface final : public QAccessibleWidget
{
public:
    explicit GridInterface(ClipGridView *grid)
        : QAccessibleWidget(grid, QAccessible::List)
    {}

    ~GridInterface() override
    {
        for (const QAccessible::Id id : std::as_const(m_cards))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Counted from the grid's id list at each call, so the tree follows the grid's current cards
    // without any notification kept here.
    int childCount() const override { return int(grid()->accessibleCardIds().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QStringList ids = grid()->accessibleCardIds();
        if (index < 0 || index >= ids.size())
            return nullptr;
        const QString &id = ids[index];
        // An id already asked for returns its registered interface, so one card keeps one identity
        // across queries.
        if (const auto found = m_cards.find(id); found != m_cards.end())
            return QAccessible::accessibleInterface(*found);
        auto *card = new CardInterface(grid(), id);
        // Registering gives the interface an Id in Qt's registry; that Id is what the destructor
        // deletes.
        m_cards.insert(id, QAccessible::registerAccessibleInterface(card));
        return card;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Searches the cached cards for the interface, then returns that id's current position in
        // the grid, or -1 when the grid no longer lists it.
        for (auto it = m_cards.begin(); it != m_cards.end(); ++it) {
            if (QAccessible::accessibleInterface(*it) == child)
                return int(grid()->accessibleCardIds().indexOf(it.key()));
        }
        return -1;
    }

private:
    ClipGridView *grid() const { return static_cast<ClipGridView *>(widget()); }

    // Mutable because child() is const but creates and caches card interfaces on demand.
    mutable QHash<QString, QAccessible::Id> m_cards;
};

// The key is ignored: any ClipGridView gets a list interface, and other objects get null so Qt
// asks its other factories.
QAccessibleInterface *gridInterface(const QString &, QObject *object)
{
    if (auto *grid = qobject_cast<ClipGridView *>(object))
        return new GridInterface(grid);
    return nullptr;
}

} // namespace

namespace GridAccessibility {

// Qt keeps a factory once, however often it is installed.
void install()
{
    QAccessible::installFactory(gridInterface);
}

} // namespace GridAccessibility

#pragma once

#include "clips/Clip.h"
#include "ui/inspector/InspectorFacts.h"
#include "ui/inspector/TagEditor.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppIconCache;
class QGridLayout;

// The labelled facts of a clip: a grid of a quiet label and its value per row. The topics
// editor in it lives as long as the grid, so an update of the same clip keeps what the user
// is typing.
class FactsGrid : public QWidget
{
    Q_OBJECT

public:
    using SaveTags = std::function<void(const std::optional<QStringList> &)>;

    FactsGrid(AppIconCache &icons, bool compact, QWidget *parent = nullptr);

    // sourceBundle: the application whose icon goes before the source's name. Only the rows
    // whose fact changed are built again; the others stay as they are, with what is selected in
    // them, and the topics editor takes the clip's topics in place.
    void setFacts(const QList<InspectorFacts::Fact> &facts, const Clip &clip,
                  const std::optional<QString> &sourceBundle, const SaveTags &saveTags);
    TagEditor *tagEditor() const { return m_tags; }

signals:
    // The topics' field was left with Return.
    void typingDone();

private:
    // One row as it is shown: its fact, the source whose icon it shows, and its widgets.
    struct Row
    {
        InspectorFacts::Fact fact;
        std::optional<QString> bundle;
        QPointer<QWidget> label;
        QPointer<QWidget> value;
    };

    // Puts the fact's label and value in the grid's row `at`.
    Row addRow(int at, const InspectorFacts::Fact &fact, const Clip &clip,
               const std::optional<QString> &bundle, const SaveTags &saveTags);
    void dropRow(const Row &row);
    QWidget *worth(const InspectorFacts::Fact &fact);
    QWidget *value(const InspectorFacts::Fact &fact, const Clip &clip,
                   const std::optional<QString> &sourceBundle, const SaveTags &saveTags);

    AppIconCache &m_icons;
    bool m_compact;
    QFont m_font;
    QGridLayout *m_grid;
    QPointer<TagEditor> m_tags;
    QList<Row> m_rows;
};

#pragma once

#include "clips/Clip.h"
#include "ui/clipkit/DividerTabs.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class ActionButton;
class QuickPanelDelegate;
#include "ui/clipkit/IndexCard.h"
#include "ui/quickpanel/model/QuickPanelModel.h"
class QLabel;
class QLineEdit;
class QListView;
class QScrollArea;
class QuickPanelListModel;
class QuickPanelModel;
struct KitContext;

// The whole quick panel: the search field, the scope tabs, the list with its preview of the
// selected clip and the footer of key hints. It is its own top-level window, frameless and
// above the others. Keys are mapped by the controller before they reach it; the view adds
// the mouse and keeps itself in step with the model of the current showing.
class QuickPanelView : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize panelSize{900, 590};
    // Its own title: the library window is "Quillmoor", and tools find each by its title.
    static inline const QString windowTitle = QStringLiteral("Quick Paste");
    static constexpr int listWidth = 440;
    static constexpr qreal cornerRadius = 18;

    // Builds the compact detail of a clip for the preview; the view owns what it returns.
    using PreviewFactory = std::function<QWidget *(const Clip &clip, QWidget *parent)>;

    // Without a factory the preview shows the clip's text (a secret's title only).
    QuickPanelView(const KitContext &kit, PreviewFactory preview = {}, QWidget *parent = nullptr);
    ~QuickPanelView() override;

    // A fresh showing: the text, selection, scroll and preview start over from the model.
    void setModel(QuickPanelModel *model);
    QuickPanelModel *model() const { return m_model; }

    // The tabs for the model's state: counts of the hits while searching in All, else the
    // scopes that can be shown.
    static QList<DividerTabs::Item> tabItems(const QuickPanelModel &model);

    QLineEdit *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    DividerTabs *tabs() const { return m_tabs; }
    // What the list shows when it has no items; hidden otherwise.
    QWidget *emptyState() const { return m_empty; }
    QString emptyTitle() const;
    QWidget *preview() const { return m_previewCard; }
    QWidget *previewContent() const { return m_previewContent; }
    // The footer's hint labels, in order, and the auto-paste link.
    QStringList footerHints() const;
    QWidget *autoPasteLink() const { return m_autoPaste; }
    QLabel *countLabel() const { return m_count; }

signals:
    void pasteRequested(const Clip &clip, bool markdown);
    void autoPasteRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void customEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void tint(QWidget *widget, const DynamicColor &color);
    void applyTint(QWidget *widget, const DynamicColor &color) const;
    void paintGlass();
    // Slim thumbs over the panel, in its appearance.
    void styleScrollBars();
    QWidget *buildSearchBar();
    QWidget *buildBand();
    QWidget *buildFooter();
    QWidget *hint(const QString &keys, const QString &label);
    void refreshLists();
    void refreshTabs();
    // Marks the selected row; scrolls it into view when the selection itself moved.
    void refreshSelection(bool scroll);
    void refreshFooter();
    void schedulePreview();
    void rebuildPreview();
    void chooseScope(const LibraryScope &scope);
    QWidget *defaultPreview(const Clip &clip, QWidget *parent);
    void placeOverlays();

    const KitContext &m_kit;
    PreviewFactory m_previewFactory;
    QPointer<QuickPanelModel> m_model;
    QList<QMetaObject::Connection> m_connections;
    QLabel *m_glass = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_count = nullptr;
    DividerTabs *m_tabs = nullptr;
    QWidget *m_listArea = nullptr;
    QListView *m_list = nullptr;
    QuickPanelListModel *m_listModel = nullptr;
    QuickPanelDelegate *m_delegate = nullptr;
    QWidget *m_fade = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_emptyTitle = nullptr;
    QLabel *m_emptyHint = nullptr;
    QLabel *m_emptySymbol = nullptr;
    QWidget *m_previewArea = nullptr;
    IndexCard *m_previewCard = nullptr;
    QScrollArea *m_previewScroll = nullptr;
    QWidget *m_previewContent = nullptr;
    ActionButton *m_primary = nullptr;
    ActionButton *m_markdown = nullptr;
    std::optional<QUuid> m_previewed;
    bool m_previewScheduled = false;
    QWidget *m_markdownHint = nullptr;
    QList<QWidget *> m_hints;
    QWidget *m_autoPaste = nullptr;
    QList<std::pair<QPointer<QWidget>, DynamicColor>> m_tinted;
};

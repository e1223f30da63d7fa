#pragma once

#include "clips/Clip.h"
#include "ui/screenparts/CardTopRow.h"

#include <QWidget>

struct KitContext;
class RowPictures;

// One clip as the tray panel's compact row: the quick panel's row drawing, with no query,
// no shortcut and no selection, led by the clip's picture or its file's glyph as there.
class PanelRowWidget : public QWidget
{
    Q_OBJECT

public:
    PanelRowWidget(const Clip &clip, const KitContext &kit, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CardTopRow::Pictures pictures();

    Clip m_clip;
    const KitContext &m_kit;
    RowPictures *m_remote;
};

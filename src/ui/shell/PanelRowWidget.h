#pragma once

#include "clips/Clip.h"

#include <QWidget>

struct KitContext;

// One clip as the tray panel's compact row: the quick panel's row drawing, with no query,
// no shortcut and no selection.
class PanelRowWidget : public QWidget
{
    Q_OBJECT

public:
    PanelRowWidget(const Clip &clip, const KitContext &kit, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Clip m_clip;
    const KitContext &m_kit;
};

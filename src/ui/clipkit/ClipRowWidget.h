#pragma once

#include "clips/Clip.h"
#include "ui/clipkit/ClipRow.h"
#include "ui/clipkit/RemoteImage.h"
#include "ui/clipkit/RowPictures.h"

#include <QWidget>

struct KitContext;

// A lone clip row in one of the row's looks: the row's drawing with the pictures it waits for.
class ClipRowWidget : public QWidget
{
    Q_OBJECT

public:
    ClipRowWidget(const KitContext &context, ClipRow::Style style, QWidget *parent = nullptr);

    void setClip(const Clip &clip);
    const Clip &clip() const { return m_clip; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void describe();
    ClipRow::Pictures libraryPictures(const ClipDisplay &display);

    const KitContext &m_context;
    ClipRow::Style m_style;
    Clip m_clip;
    // The library's thumbnail waits for one web picture; a panel's glyph waits as the panels'
    // lists do.
    RemoteImage m_remote;
    RowPictures m_glyphPictures;
};

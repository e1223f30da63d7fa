#pragma once

#include "clips/Clip.h"
#include "ui/clipkit/RemotePicture.h"

#include <QWidget>

struct KitContext;

// A lone clip row: the row's drawing with the pictures it waits for.
class ClipRowWidget : public QWidget
{
    Q_OBJECT

public:
    explicit ClipRowWidget(const KitContext &context, QWidget *parent = nullptr);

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

    const KitContext &m_context;
    Clip m_clip;
    RemotePicture m_remote;
};

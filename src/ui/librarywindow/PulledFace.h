#pragma once

#include "clips/Clip.h"
#include "ui/cards/FaceRecord.h"
#include "ui/cards/FaceTheme.h"
#include "ui/kit/KitContext.h"

#include <QWidget>

#include <optional>

// The face of the pulled clip drawn at the side card's width, for a side column without an
// inspector to put there.
class PulledFace : public QWidget, private FacePictures
{
    Q_OBJECT

public:
    static constexpr int minimumFaceHeight = 240;

    PulledFace(const KitContext &kit, QString imagesFolder, QWidget *parent = nullptr);

    void setClip(const Clip &clip);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QImage> picture(const QUrl &url) override;

    KitContext m_kit;
    QString m_imagesFolder;
    std::optional<FaceRecord> m_record;
};

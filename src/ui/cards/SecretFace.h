#pragma once

#include "ui/cards/CardFoot.h"
#include "ui/cards/FaceInput.h"
#include "ui/cards/FaceTheme.h"

#include <QRectF>

class QPainter;

// The face of a secret: what kind of secret it is and where it came from, a fixed mask in
// place of it, and the hour until secrets are purged counting down. Nothing of the clip's
// text, address, picture or filing is in the record, so nothing of it can be drawn.
namespace SecretFace {

// Secrets are purged an hour after they were copied.
inline constexpr double lifetime = 3600;

struct Record
{
    CardText title;
    // From 1 just after the copy to 0 when the hour is over.
    double remainingFraction = 0;
    CardFoot::Record foot;

    friend bool operator==(const Record &, const Record &) = default;
};

// Seconds left of the hour, never below 0 (and above the hour for a copy "in the future").
double remaining(const QDateTime &createdAt, const QDateTime &now);
// "gone in 12 min", or "gone in a minute" below 90 seconds.
QString expiry(double remainingSeconds);

Record record(const FaceInput &input);
void paint(QPainter &painter, const Record &record, const QRectF &rect, const FaceTheme &theme);
qreal height(const Record &record, qreal width);

} // namespace SecretFace

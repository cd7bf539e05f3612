#pragma once

#include <QRectF>
#include <QString>

// The floating card that guides the user through granting a permission in the system settings.
// X11 asks for neither permission and has no such settings list, so opening it reports the card as
// unavailable. Kinds: "screen-recording" and "accessibility"; any other text is refused with a warning.
// Returns false when no card is shown.
bool showPermissionCard(const QString& kind, const QRectF& source);

#pragma once

#include "capturemodel.h"

#include <QCborMap>
#include <QString>

// The id under which a capture model stores and serves its capture.
inline QString captureIdOf(const CaptureModel& model)
{
    return model.toCbor().value(QStringLiteral("id")).toString();
}

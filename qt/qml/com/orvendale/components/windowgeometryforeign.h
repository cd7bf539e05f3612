#pragma once

#include "windowgeometry.h"

#include <QtQml/qqml.h>

// Exposes the process-wide window placement service to the user interface as the singleton
// "WindowGeometry".
struct WindowGeometryForeign
{
    Q_GADGET
    QML_FOREIGN(WindowGeometry)
    QML_NAMED_ELEMENT(WindowGeometry)
    QML_SINGLETON

public:
    static WindowGeometry* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
    {
        return WindowGeometry::create(qmlEngine, jsEngine);
    }
};

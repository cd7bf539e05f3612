#pragma once

#include "exportmanager.h"

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The export manager as the UI's singleton. Its creation, once per process and before any pinned window
// of this run exists, empties the pin folder of earlier runs; managers made elsewhere leave it alone.
struct ExportManagerSingleton
{
    Q_GADGET
    QML_FOREIGN(ExportManager)
    QML_NAMED_ELEMENT(ExportManager)
    QML_SINGLETON

public:
    static ExportManager* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
};

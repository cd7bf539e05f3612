#pragma once

// ExportManager guards a Document pointer: its inline members need the full type.
#include "document.h"
#include "exportmanager.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// Exposes the export operations' shared state to the user interface as the singleton "ExportManager".
struct ExportManagerForeign
{
    Q_GADGET
    QML_FOREIGN(ExportManager)
    QML_NAMED_ELEMENT(ExportManager)
    QML_SINGLETON

public:
    // The instance the program's documents export through, set before the first engine uses it; the
    // engine never owns it.
    static void setInstance(ExportManager* exportManager);
    // The set instance, or one of the engine's own that never exports when none was set.
    static ExportManager* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);

private:
    static inline QPointer<ExportManager> s_instance;
};

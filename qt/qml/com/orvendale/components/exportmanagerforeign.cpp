/*
 * Gives each QML engine the export manager set beforehand, under C++ ownership, or a new one when
 * none is set or it has been destroyed since.
 */
#include "exportmanagerforeign.h"

#include <QJSEngine>
#include <QQmlEngine>

void ExportManagerForeign::setInstance(ExportManager* exportManager)
{
    s_instance = exportManager;
}

ExportManager* ExportManagerForeign::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    if (!s_instance)
        return new ExportManager;
    QJSEngine::setObjectOwnership(s_instance, QJSEngine::CppOwnership);
    return s_instance;
}

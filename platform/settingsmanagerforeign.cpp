/*
 * Gives QML the shared settings object and marks it C++ owned, so the engine's garbage collector
 * leaves it alone.
 */
#include "settingsmanagerforeign.h"

#include <QJSEngine>

SettingsManager* SettingsManagerForeign::create(QQmlEngine* qmlEngine, QJSEngine* jsEngine)
{
    Q_UNUSED(qmlEngine)
    Q_UNUSED(jsEngine)
    SettingsManager* settings = SettingsManager::instance();
    QJSEngine::setObjectOwnership(settings, QJSEngine::CppOwnership);
    return settings;
}

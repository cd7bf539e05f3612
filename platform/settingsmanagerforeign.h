#pragma once

#include "settingsmanager.h"

#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

// Exposes the process-wide SettingsManager to the user interface as the singleton "SettingsManager".
struct SettingsManagerForeign
{
    Q_GADGET
    QML_FOREIGN(SettingsManager)
    QML_NAMED_ELEMENT(SettingsManager)
    QML_SINGLETON

public:
    // The same instance the native code uses; the engine must never delete it.
    static SettingsManager* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
};

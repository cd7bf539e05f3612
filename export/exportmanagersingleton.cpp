/*
 * Creates QML's export manager, sweeping old pins first.
 */
#include "exportmanagersingleton.h"

ExportManager* ExportManagerSingleton::create(QQmlEngine*, QJSEngine*)
{
    // Static initialisation runs once, so later engines' calls spare live pins.
    static const bool swept = [] {
        ExportManager::sweepStalePinTempFiles();
        return true;
    }();
    Q_UNUSED(swept)
    return new ExportManager;
}

/*
 * Writes a setting, loads a small QML object that reads the native store through the platform
 * module, and checks the values, the identity of the store and its survival after the engine is
 * gone.
 */
#include "settingsmanager.h"
#include "tempconfigmain.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QtQml/qqmlextensionplugin.h>

// Pulls the statically linked plugin of the module into the program, so that the import in the QML
// text below finds it.
Q_IMPORT_QML_PLUGIN(com_orvendale_platformPlugin)

// The user interface reaches the settings store and the hotkey ids as singletons of the
// platform module; the store stays the native side's object.
class TestPlatformSingletons : public QObject
{
    Q_OBJECT

private slots:
    void singletonsInTheUserInterface()
    {
        // Set before instance() is called, so that the store can find 12 whenever it reads its
        // settings.
        QSettings().setValue(QStringLiteral("capture/delaySeconds"), 12);
        QPointer<SettingsManager> native = SettingsManager::instance();
        {
            // The inner scope destroys the object, the component and then the engine before the
            // last checks.
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            component.setData(R"(
                import QtQml
                import com.orvendale.platform
                QtObject {
                    property var store: SettingsManager
                    property int delay: SettingsManager.captureDelaySeconds
                    property int corner: SettingsManager.BottomRight
                    property string region: HotkeyIds.regionCapture
                    property string panel: HotkeyIds.quickAccessPanel
                    property int definitions: SettingsManager.hotkeyDefinitions.length
                }
            )", QUrl(QStringLiteral("qrc:/test.qml")));
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            QCOMPARE(object->property("store").value<QObject*>(), native.data());
            QCOMPARE(object->property("delay").toInt(), 12);
            QCOMPARE(object->property("corner").toInt(), 1);
            QCOMPARE(object->property("region").toString(), QStringLiteral("regionCapture"));
            QCOMPARE(object->property("panel").toString(), QStringLiteral("quickAccessPanel"));
            // A count to keep in step: adding or removing a hotkey definition changes it.
            QCOMPARE(object->property("definitions").toInt(), 13);
        }
        // QPointer turns null when its object is deleted, so a store deleted along with the engine
        // would show here.
        QVERIFY2(native, "the engine must not delete the native store");
        QCOMPARE(SettingsManager::instance(), native.data());
    }
};

KESTRELIO_TEMP_CONFIG_MAIN(TestPlatformSingletons)
#include "tst_platformsingletons.moc"

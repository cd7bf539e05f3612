#include "gpuinfo.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(com_orvendale_annotationsPlugin)

// The UI engine makes and owns its own GPUInfo; when it is the first one in the process it is
// also the process-wide record, and destroying the engine must not leave that record dangling.
class TestGPUInfoSingleton : public QObject
{
    Q_OBJECT

private slots:
    void engineSingletonIsTheFirstRecordAndGoesWithTheEngine()
    {
        QPointer<GPUInfo> engineRecord;
        {
            QQmlEngine engine;
            engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
            QQmlComponent component(&engine);
            component.setData(R"(
                import QtQml
                import com.orvendale.annotations
                QtObject {
                    property var record: GPUInfo
                    property int safe: GPUInfo.safeAnnotationSize
                }
            )", QUrl(QStringLiteral("qrc:/test.qml")));
            std::unique_ptr<QObject> object(component.create());
            QVERIFY2(object, qPrintable(component.errorString()));
            engineRecord = qobject_cast<GPUInfo*>(object->property("record").value<QObject*>());
            QVERIFY(engineRecord);
            QCOMPARE(object->property("safe").toInt(), 3176);
            QCOMPARE(GPUInfo::instance(), engineRecord.data());
        }
        QVERIFY2(!engineRecord, "the engine owns its singleton");

        // A fresh record announces its safe size; a stale pointer would be handed out silently.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("\\[GPUInfo\\] Safe annotation size set to: 3176 px$")));
        GPUInfo* record = GPUInfo::instance();
        QVERIFY(record);
        QCOMPARE(record->maxTextureSize(), 4096);
        QCOMPARE(record->safeAnnotationSize(), 3176);
        QCOMPARE(GPUInfo::instance(), record);
    }
};

QTEST_GUILESS_MAIN(TestGPUInfoSingleton)
#include "tst_gpuinfosingleton.moc"

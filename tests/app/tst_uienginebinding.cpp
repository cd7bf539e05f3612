/*
 * Checks that UiEngineBinding loads QML root files into an engine, reports files that fail, and
 * can connect the export manager to the documents only after a loaded file has imported the UI
 * module. Each test function builds its own engine, so roots loaded by one test or data row do not
 * count in another.
 */
#include "crossplatformmanager.h"
#include "documentmanager.h"
#include "logger.h"
#include "platformcaptureengine.h"
#include "platformhotkeymanager.h"
#include "platformpermissionmanager.h"
#include "platformtextdetector.h"
#include "uienginebinding.h"

#include <QQmlApplicationEngine>
#include <QTemporaryDir>
#include <QTest>

// Loading root files into the program's engine and handing the export service to the documents.
class TestUiEngineBinding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Logger::s_logLevel = Logger::Info; }

    // Runs first: before any file imports the UI module, its export manager does not exist yet.
    void theExportManagerNeedsTheModuleImported()
    {
        // Locals are destroyed in reverse order, so the engine goes first, then the documents, and
        // last the platform they point to.
        CrossPlatformManager platform{CrossPlatformManager::PlatformObjects{}};
        DocumentManager documents(&platform);
        QQmlApplicationEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QVERIFY(!UiEngineBinding::connectExportManager(&engine, &documents));
        // Loading this file brings in the import; the same call that failed above then has to
        // succeed.
        QVERIFY(UiEngineBinding::loadRootObject(&engine, QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/SystemTray.qml")));
        QVERIFY(UiEngineBinding::connectExportManager(&engine, &documents));
    }

    // The two failing rows differ in kind: one does not parse, the other parses but names a type
    // that cannot be resolved.
    void loadRootObject_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<bool>("loads");
        QTest::newRow("a root") << QByteArray("import QtQuick\nItem { objectName: \"loaded\" }\n") << true;
        QTest::newRow("a syntax error") << QByteArray("import QtQuick\nItem {\n") << false;
        QTest::newRow("an unknown type") << QByteArray("import QtQuick\nNoSuchType {}\n") << false;
    }

    // A file that fails gives no root, and the roots loaded before stay the last ones.
    void loadRootObject()
    {
        QFETCH(QByteArray, source);
        QFETCH(bool, loads);
        QTemporaryDir folder;
        const QString first = folder.filePath(QStringLiteral("First.qml"));
        const QString second = folder.filePath(QStringLiteral("Second.qml"));
        {
            // The block closes the file, so its text is on disk before the engine reads it.
            QFile file(first);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("import QtQuick\nItem { objectName: \"first\" }\n");
        }
        {
            QFile file(second);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(source);
        }
        QQmlApplicationEngine engine;
        // loadRootObject() takes a URL as text, so the local path is converted first.
        QObject* firstRoot = UiEngineBinding::loadRootObject(&engine, QUrl::fromLocalFile(first).toString());
        QVERIFY(firstRoot);
        QObject* secondRoot = UiEngineBinding::loadRootObject(&engine, QUrl::fromLocalFile(second).toString());
        QCOMPARE(secondRoot != nullptr, loads);
        if (loads)
            QCOMPARE(secondRoot->objectName(), QStringLiteral("loaded"));
        // After a failure the count stays at 1, so a broken file leaves no empty entry among the
        // roots.
        QCOMPARE(engine.rootObjects().size(), loads ? 2 : 1);
        QCOMPARE(engine.rootObjects().first(), firstRoot);
    }
};

QTEST_MAIN(TestUiEngineBinding)
#include "tst_uienginebinding.moc"

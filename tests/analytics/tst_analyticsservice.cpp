#include "recordinganalytics.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(com_orvendale_analyticsPlugin)

// The analytics service as the user interface reaches it: the context property "analytics".
class TestAnalyticsService : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QObject> run(const QByteArray& body)
    {
        QQmlComponent component(&m_engine);
        component.setData("import QtQml\nQtObject {\n" + body + "\n}", QUrl(QStringLiteral("qrc:/analytics.qml")));
        std::unique_ptr<QObject> object(component.create());
        if (!object)
            qWarning().noquote() << component.errorString();
        return object;
    }

private slots:
    void initTestCase() { m_engine.rootContext()->setContextProperty(QStringLiteral("analytics"), &m_analytics); }
    void init() { m_analytics.clear(); }

    void recordEventFromTheUserInterface_data()
    {
        QTest::addColumn<QByteArray>("call");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariantMap>("segmentation");
        QTest::newRow("name only") << QByteArray(R"(analytics.recordEvent("app_launched"))")
                                   << QStringLiteral("app_launched") << QVariantMap();
        QTest::newRow("with properties")
            << QByteArray(R"(analytics.recordEvent("tool_selected", {"tool": "arrow", "count": 3}))")
            << QStringLiteral("tool_selected")
            << QVariantMap{{QStringLiteral("tool"), QStringLiteral("arrow")}, {QStringLiteral("count"), 3}};
        QTest::newRow("empty properties") << QByteArray(R"(analytics.recordEvent("select_all", {}))")
                                          << QStringLiteral("select_all") << QVariantMap();
    }

    void recordEventFromTheUserInterface()
    {
        QFETCH(QByteArray, call);
        QFETCH(QString, name);
        QFETCH(QVariantMap, segmentation);
        const auto object = run("Component.onCompleted: " + call);
        QVERIFY(object);
        QCOMPARE(m_analytics.events().size(), 1);
        QCOMPARE(m_analytics.events().first().name, name);
        QCOMPARE(m_analytics.events().first().segmentation, segmentation);
    }

    void userPropertyFromTheUserInterface()
    {
        const auto object = run(R"(Component.onCompleted: analytics.setUserProperty("screen_count", "2"))");
        QVERIFY(object);
        const QList<std::pair<QString, QString>> expected{{QStringLiteral("screen_count"), QStringLiteral("2")}};
        QCOMPARE(m_analytics.userProperties(), expected);
    }

    // The user interface switches analytics through enable() and disable() and sees the state in a
    // binding; it cannot write the state.
    void enabledIsReadOnlyAndNotifies()
    {
        const auto object = run(R"(
            property bool shown: analytics.enabled
            property string writeError
            function tryWrite() {
                try {
                    analytics.enabled = true
                } catch (e) {
                    writeError = e.message
                }
            }
        )");
        QVERIFY(object);
        QSignalSpy changed(&m_analytics, &AnalyticsService::enabledChanged);
        QMetaObject::invokeMethod(object.get(), "tryWrite");
        QVERIFY(!object->property("writeError").toString().isEmpty());
        QVERIFY(!m_analytics.isEnabled());
        QCOMPARE(changed.count(), 0);

        QQmlComponent toggle(&m_engine);
        toggle.setData("import QtQml\nQtObject { function on() { analytics.enable() } function off() { analytics.disable() } }",
                       QUrl(QStringLiteral("qrc:/toggle.qml")));
        std::unique_ptr<QObject> switcher(toggle.create());
        QVERIFY2(switcher, qPrintable(toggle.errorString()));
        QMetaObject::invokeMethod(switcher.get(), "on");
        QVERIFY(m_analytics.isEnabled());
        QVERIFY(object->property("shown").toBool());
        QMetaObject::invokeMethod(switcher.get(), "off");
        QVERIFY(!object->property("shown").toBool());
        QCOMPARE(changed.count(), 2);
    }

    // Sessions, views and crashes belong to native callers.
    void nativeOperationsAreHiddenFromTheUserInterface_data()
    {
        QTest::addColumn<QByteArray>("operation");
        QTest::newRow("startSession") << QByteArray("startSession");
        QTest::newRow("endSession") << QByteArray("endSession");
        QTest::newRow("openView") << QByteArray("openView");
        QTest::newRow("closeView") << QByteArray("closeView");
        QTest::newRow("recordCrash") << QByteArray("recordCrash");
        QTest::newRow("isEnabled") << QByteArray("isEnabled");
    }

    void nativeOperationsAreHiddenFromTheUserInterface()
    {
        QFETCH(QByteArray, operation);
        const auto object = run("property string kind: typeof analytics." + operation);
        QVERIFY(object);
        QCOMPARE(object->property("kind").toString(), QStringLiteral("undefined"));
    }

private:
    RecordingAnalytics m_analytics;
    QQmlEngine m_engine;
};

QTEST_GUILESS_MAIN(TestAnalyticsService)
#include "tst_analyticsservice.moc"

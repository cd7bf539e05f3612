/*
 * Drives the EditorSession singleton from C++ in a fresh engine per test and reads back its
 * properties and log lines. Both tests reach the session through session() and start a
 * LogCollector after it exists, so lines from loading stay out of the checks. The log level set in
 * initTestCase() is what lets the debug lines be expected at all.
 */
#include "annotationfactory.h"
#include "uitestsupport.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>

// The editor session in an engine without the analytics context object, and its debug lines.
class TestEditorSessionLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void worksWithoutAnalytics();
    void debugInfo();

private:
    // Returns the singleton through a small probe object whose property refers to it, or null when
    // the QML fails to load. The engine owns the singleton, so the pointer is good only while that
    // engine lives.
    QObject* session(QQmlEngine& engine);

    QTemporaryDir m_config;
};

void TestEditorSessionLog::initTestCase()
{
    QVERIFY(UiTest::usePrivateConfig(m_config));
    qputenv("KESTRELIO_LOG_LEVEL", "DEBUG");
    AnnotationFactory::initialize();
}

QObject* TestEditorSessionLog::session(QQmlEngine& engine)
{
    QObject* probe = UiTest::createFromQml(engine, "import QtQml\nimport com.orvendale.components\n"
                                                   "QtObject { property QtObject session: EditorSession }\n");
    return probe ? probe->property("session").value<QObject*>() : nullptr;
}

void TestEditorSessionLog::worksWithoutAnalytics()
{
    auto engine = UiTest::makeEngine();
    QObject* editorSession = session(*engine);
    QVERIFY(editorSession);
    QObject* selection = editorSession->property("selection").value<QObject*>();

    UiTest::LogCollector log;
    // Parameters of untyped QML functions are QVariants, so each argument is wrapped in one; a
    // plain QStringList would not match the signature and the call would fail at run time.
    QMetaObject::invokeMethod(selection, "updateSelection", Q_ARG(QVariant, QVariant(QStringList{"a", "b"})));
    QMetaObject::invokeMethod(editorSession, "selectTool", Q_ARG(QVariant, QVariant(4)));
    QCOMPARE(selection->property("selectedIds").toStringList(), QStringList({"a", "b"}));
    QCOMPARE(editorSession->property("tools").value<QObject*>()->property("selectedToolType").toInt(), 4);
    // Without a document the ids have no type, and the tool manager says that it shows no options.
    const QString noOptions = QStringLiteral("[AnnotationToolManager] No shared properties found, clearing model");
    for (const UiTest::LogLine& line : log.lines) {
        if (!line.text.endsWith(noOptions))
            QVERIFY2(line.type == QtDebugMsg || line.type == QtInfoMsg, qPrintable(line.text));
    }
}

void TestEditorSessionLog::debugInfo()
{
    auto engine = UiTest::makeEngine();
    QObject* editorSession = session(*engine);
    QVERIFY(editorSession);
    // The ids go in as one string, "a,b", and the expected lines show them as the two ids "a" and
    // "b".
    QMetaObject::invokeMethod(editorSession->property("selection").value<QObject*>(), "updateSelection",
                              Q_ARG(QVariant, QVariant(QStringLiteral("a,b"))));

    UiTest::LogCollector log;
    QMetaObject::invokeMethod(editorSession, "debugInfo");
    QMetaObject::invokeMethod(editorSession, "startEditRequested", Q_ARG(QVariant, QVariant(QStringLiteral("x1"))));
    const QStringList lines = log.linesOf(QStringLiteral("EditorSession"));
    // The whole list is compared, so an added, missing or reordered line fails the test. The last
    // line comes from startEditRequested, the five before it from debugInfo.
    const QStringList expected{
        QStringLiteral("[DEBUG] [EditorSession] State debug info:"),
        QStringLiteral("[DEBUG] [EditorSession] Viewport zoom: 1, pan: (0, 0)"),
        QStringLiteral("[DEBUG] [EditorSession] Selected ids: [\"a\",\"b\"]"),
        QStringLiteral("[DEBUG] [EditorSession] isPanning: false, isSelecting: true, isCreating: false, dragMode: 0"),
        QStringLiteral("[DEBUG] [EditorSession] Drawing active: false"),
        QStringLiteral("[DEBUG] [EditorSession] onEditRequested called for annotation \"x1\""),
    };
    QCOMPARE(lines, expected);
}

QTEST_MAIN(TestEditorSessionLog)
#include "tst_editorsessionlog.moc"

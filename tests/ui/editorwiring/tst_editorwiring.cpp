#include "annotationfactory.h"
#include "capturemodel.h"
#include "capturestorage.h"
#include "logprobe.h"
#include "privateuserfolders.h"
#include "recordinganalytics.h"
#include "sessionfixture.h"
#include "timeline/timelinefixture.h"
#include "xdotool.h"

#include <QKeySequence>
#include <QQmlContext>
#include <QQuickWindow>
#include <QQmlEngine>
#include <QRect>
#include <QVariantList>
#include <QVariantMap>
#include <QTest>
#include <QtQuickTest>

// The recognition service as the editor uses it: every region it is asked to read, and its two result
// signals for the test to raise.
class RecordingRecognition : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    QVariantList calls() const { return m_calls; }

    Q_INVOKABLE void performOcrOnFrameRegion(QObject* captureModel, int frameIndex, const QRect& rect,
                                             const QString& sourceLabel)
    {
        m_calls.append(QVariantMap{{QStringLiteral("captureModel"), QVariant::fromValue(captureModel)},
                                   {QStringLiteral("frameIndex"), frameIndex},
                                   {QStringLiteral("rect"), rect},
                                   {QStringLiteral("sourceLabel"), sourceLabel}});
        emit callsChanged();
    }

    Q_INVOKABLE void clear()
    {
        m_calls.clear();
        emit callsChanged();
    }

signals:
    void ocrCompleted(int lineCount, int charCount, const QString& sourceLabel);
    void ocrFailed(const QString& reason, const QString& sourceLabel);
    void callsChanged();

private:
    QVariantList m_calls;
};

// Keys for the shortcut tests: through the X server to the window with the input focus, as a user types
// them, or straight into a window's event queue where a test races a short timer. A press returns once
// X has sent the keys; the test waits for its own sentinel key to know they have all arrived.
class KeyboardDriver : public QObject
{
    Q_OBJECT

public:
    // xdotool key names separated by spaces, "ctrl+shift+s Escape"; the sentinel F12 follows them.
    Q_INVOKABLE bool type(const QString& keys) const
    {
        QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20")};
        arguments += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        arguments.append(QStringLiteral("F12"));
        return xdotool(arguments);
    }

    // Once the window is mapped, gives it the input focus through the window manager.
    Q_INVOKABLE bool activate(QObject* window) const
    {
        auto* target = qobject_cast<QWindow*>(window);
        return target && QTest::qWaitForWindowExposed(target)
            && xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(target->winId())});
    }

    Q_INVOKABLE void click(QObject* window, int key, int modifiers) const
    {
        QTest::keyClick(qobject_cast<QWindow*>(window), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }

    // The platform's keys of a standard action, for the tests to compare with what the shortcuts bind.
    Q_INVOKABLE QStringList bindings(int standardKey) const
    {
        QStringList keys;
        for (const QKeySequence& key : QKeySequence::keyBindings(QKeySequence::StandardKey(standardKey)))
            keys.append(key.toString(QKeySequence::PortableText));
        return keys;
    }
};

// The editor window's wiring of the bus, its services and its keys, on real documents and command stacks in
// private user folders, with recording analytics and recognition services. KESTRELIO_TEST_SERVICES=absent
// leaves the optional services out of the engine; the tests read the word as servicesCase.
class Setup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable()
    {
        if (!usePrivateUserFolders(m_home))
            qFatal("Cannot prepare temporary user folders");
        CaptureStorage::applyImageAllocationLimit();
        // The editor's debug lines are part of what the tests read.
        qputenv("KESTRELIO_LOG_LEVEL", "debug");
        AnnotationFactory::initialize();
    }

    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlContext* context = engine->rootContext();
        context->setContextProperty(QStringLiteral("analytics"), &m_analytics);
        context->setContextProperty(QStringLiteral("fixture"), &m_fixture);
        context->setContextProperty(QStringLiteral("frames"), &m_frames);
        context->setContextProperty(QStringLiteral("logProbe"), &m_logProbe);
        context->setContextProperty(QStringLiteral("scratchFolder"), m_home.path());
        context->setContextProperty(QStringLiteral("keyboard"), &m_keyboard);
        const bool absent = qEnvironmentVariable("KESTRELIO_TEST_SERVICES") == QLatin1String("absent");
        context->setContextProperty(QStringLiteral("servicesCase"), absent ? QStringLiteral("absent") : QStringLiteral("present"));
        if (!absent)
            context->setContextProperty(QStringLiteral("ocrService"), &m_recognition);
    }

    void cleanupTestCase()
    {
        CaptureModel::waitForBackgroundWork();
        m_fixture.release();
        m_frames.release();
    }

private:
    QTemporaryDir m_home;
    RecordingAnalytics m_analytics;
    SessionFixture m_fixture;
    TimelineFixture m_frames;
    LogProbe m_logProbe;
    RecordingRecognition m_recognition;
    KeyboardDriver m_keyboard;
};

QUICK_TEST_MAIN_WITH_SETUP(editorwiring, Setup)
#include "tst_editorwiring.moc"

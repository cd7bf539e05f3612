#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "privatesessionbus.h"

namespace UiTest {

// Points the settings store at a private folder; call before the first QSettings exists.
inline bool usePrivateConfig(const QTemporaryDir& root)
{
    if (!root.isValid())
        return false;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("orvendale"));
    QCoreApplication::setApplicationName(QStringLiteral("kestrelio"));
    return true;
}

// A key's text as kestrelio.conf on disk holds it, past every cache of the store; empty when the file has
// no such key.
inline QString storedConfigText(const QTemporaryDir& root, const QString& key)
{
    QSettings().sync();
    QFile file(root.filePath(QStringLiteral("orvendale/kestrelio.conf")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString group = key.section(QLatin1Char('/'), 0, 0);
    const QString name = key.section(QLatin1Char('/'), 1);
    QString currentGroup;
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            currentGroup = line.mid(1, line.size() - 2);
        else if (currentGroup == group && line.section(QLatin1Char('='), 0, 0) == name)
            return line.section(QLatin1Char('='), 1);
    }
    return {};
}

namespace Detail {

inline QtMessageHandler guiThreadMessageHandler = nullptr;

// Hands a message to a handler on the GUI thread: at once when called there (or for a fatal message),
// otherwise on the GUI thread's next turn of the event loop.
inline void handleOnGuiThread(QtMessageHandler handler, QtMsgType type, const QMessageLogContext& context,
                              const QString& message)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (type == QtFatalMsg || application == nullptr || QThread::currentThread() == application->thread()) {
        handler(type, context, message);
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [handler, type, message, line = context.line, file = QByteArray(context.file),
         function = QByteArray(context.function), category = QByteArray(context.category)] {
            const auto text = [](const QByteArray& bytes) { return bytes.isNull() ? nullptr : bytes.constData(); };
            const QMessageLogContext copied(text(file), line, text(function), text(category));
            handler(type, copied, message);
        },
        Qt::QueuedConnection);
}

inline void handMessageToGuiThread(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    handleOnGuiThread(guiThreadMessageHandler, type, context, message);
}

}

// QtTest's message handler names the running test and data row from state that the GUI thread changes
// and frees between rows, so a message from another thread (a pool job's log line) can read freed
// memory. From the call on, such messages go to the GUI thread and are logged there on its next turn
// of the event loop. Call it once QtTest logs: a Qt Quick test runs its cases while its file loads, so
// queue the call from qmlEngineAvailable().
inline void logOtherThreadsOnTheGuiThread()
{
    const QtMessageHandler previous = qInstallMessageHandler(&Detail::handMessageToGuiThread);
    if (previous != &Detail::handMessageToGuiThread)
        Detail::guiThreadMessageHandler = previous;
}

// One message the process wrote through Qt's message output.
struct LogLine
{
    QtMsgType type;
    QString text;
};

// Collects the process's messages while it exists, and passes them on, on the GUI thread.
class LogCollector
{
public:
    LogCollector()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&LogCollector::handle);
    }

    ~LogCollector()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }

    // The lines of a category of the UI logger ("] [Theme] "), without their time stamp.
    QStringList linesOf(const QString& category) const
    {
        QStringList found;
        const QString marker = QStringLiteral("] [") + category + QStringLiteral("] ");
        for (const LogLine& line : lines) {
            const int at = line.text.indexOf(QStringLiteral("] ["));
            if (line.text.startsWith(QLatin1Char('[')) && line.text.contains(marker))
                found.append(line.text.mid(at + 2));
        }
        return found;
    }

    QList<LogLine> lines;

private:
    // The lines are read and cleared on the GUI thread: another thread's message joins them there.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        Detail::handleOnGuiThread(&LogCollector::collect, type, context, text);
    }

    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (s_active) {
            s_active->lines.append({type, text});
            if (s_active->m_previous)
                s_active->m_previous(type, context, text);
        }
    }

    static inline LogCollector* s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// An engine that finds the program's UI modules where their resources put them (Qt 6.4 does not look there).
inline std::unique_ptr<QQmlEngine> makeEngine()
{
    auto engine = std::make_unique<QQmlEngine>();
    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    return engine;
}

// Creates an object from QML text in an engine; null (with the errors printed) when it does not load.
inline QObject* createFromQml(QQmlEngine& engine, const QByteArray& qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/uitest/Probe.qml")));
    QObject* object = component.create();
    if (!object)
        qWarning().noquote() << component.errorString();
    else
        object->setParent(&engine);
    return object;
}

// The Theme singleton of an engine, reached the way a component does.
inline QObject* themeOf(QQmlEngine& engine)
{
    QObject* probe = createFromQml(engine, "import QtQml\nimport com.orvendale.components\nQtObject { property QtObject theme: Theme }\n");
    return probe ? probe->property("theme").value<QObject*>() : nullptr;
}

}

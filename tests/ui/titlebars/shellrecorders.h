#pragma once

#include <QObject>
#include <QVariantList>
#include <QVariantMap>

// What the window manager was asked by the editor's menus, its close flow and the settings pages, as
// {call, argument}.
class RecordingWindowManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList calls READ calls NOTIFY callsChanged)

public:
    using QObject::QObject;

    QVariantList calls() const { return m_calls; }
    Q_INVOKABLE void clear()
    {
        m_calls.clear();
        emit callsChanged();
    }
    Q_INVOKABLE void triggerEditorClose(bool quit) { record(QStringLiteral("triggerEditorClose"), quit); }
    Q_INVOKABLE void showWindow(int windowType) { record(QStringLiteral("showWindow"), windowType); }
    Q_INVOKABLE void clearPendingOpen() { record(QStringLiteral("clearPendingOpen"), {}); }
    // The shell's own prompt; the shell's tests follow it.
    Q_INVOKABLE void dismissFirstCapturePrompt() {}
    Q_INVOKABLE void prepareEditorForHide() { record(QStringLiteral("prepareEditorForHide"), {}); }
    Q_INVOKABLE void destroyEditorWindow() { record(QStringLiteral("destroyEditorWindow"), {}); }
    Q_INVOKABLE void restartApplication() { record(QStringLiteral("restartApplication"), {}); }
    Q_INVOKABLE void showPermissionsWindow() { record(QStringLiteral("showPermissionsWindow"), {}); }
    Q_INVOKABLE void showSplashScreen() { record(QStringLiteral("showSplashScreen"), {}); }

signals:
    void callsChanged();

private:
    void record(const QString& call, const QVariant& argument)
    {
        m_calls.append(QVariantMap{{QStringLiteral("call"), call}, {QStringLiteral("argument"), argument}});
        emit callsChanged();
    }

    QVariantList m_calls;
};

// An updater whose readiness the test sets, counting the manual checks it was asked for.
class RecordingUpdater : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates MEMBER m_canCheck NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(int checks MEMBER m_checks NOTIFY checksChanged)

public:
    using QObject::QObject;

public slots:
    void checkForUpdates()
    {
        ++m_checks;
        emit checksChanged();
    }

signals:
    void canCheckForUpdatesChanged();
    void checksChanged();

private:
    bool m_canCheck = true;
    int m_checks = 0;
};

// The captures started through the shell's capture entry, as {mode, source}.
class RecordingCaptureInitializer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList starts READ starts NOTIFY startsChanged)

public:
    using QObject::QObject;

    QVariantList starts() const { return m_starts; }
    Q_INVOKABLE void clear()
    {
        m_starts.clear();
        emit startsChanged();
    }
    Q_INVOKABLE void startCapture(int mode, const QString& source)
    {
        m_starts.append(QVariantMap{{QStringLiteral("mode"), mode}, {QStringLiteral("source"), source}});
        emit startsChanged();
    }

signals:
    void startsChanged();

private:
    QVariantList m_starts;
};

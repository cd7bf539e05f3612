#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWindow>

// The platform facade as the shell's prompts see it: the four quit-gesture signals to emit by hand, a
// pointer the test places, a compositing state it sets, and the native-shadow switches it was asked for.
class ShellPlatformStandIn : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString quitShortcutText READ quitShortcutText CONSTANT)

public:
    QString quitShortcutText() const { return QStringLiteral("Super+Q"); }
    Q_INVOKABLE QPointF cursorPosition() const { return pointer; }
    Q_INVOKABLE bool isCompositingActive() const { return compositing; }
    Q_INVOKABLE void installHoldToQuit() { ++installs; }
    Q_INVOKABLE void setWindowHasShadow(QWindow* window, bool hasShadow)
    {
        if (!hasShadow)
            shadowsRemoved.append(window);
    }

    QPointF pointer;
    bool compositing = true;
    int installs = 0;
    QList<QPointer<QWindow>> shadowsRemoved;

signals:
    void quitGestureStarted();
    void quitGestureArmed();
    void quitGestureCanceled();
    void quitGestureConfirmed();
};

// The window manager's quit calls, in order, as "confirmQuit(true)", "cancelQuit()", ...
class QuitCallRecorder : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void triggerEditorClose(bool quit) { calls.append(QStringLiteral("triggerEditorClose(%1)").arg(text(quit))); }
    Q_INVOKABLE void confirmQuit(bool discard) { calls.append(QStringLiteral("confirmQuit(%1)").arg(text(discard))); }
    Q_INVOKABLE void cancelQuit() { calls.append(QStringLiteral("cancelQuit()")); }
    Q_INVOKABLE void saveDocumentsForQuit() { calls.append(QStringLiteral("saveDocumentsForQuit()")); }

    QStringList calls;

private:
    static QString text(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }
};

// The document manager's close status as the test sets it; each change reports a document state change.
class CloseStatusStandIn : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE QVariantMap closeStatus(QObject*) const { return status; }

    void set(bool busy, int dirtyCount, const QString& error = {}, const QString& busyReason = {})
    {
        status = {{QStringLiteral("busy"), busy},
                  {QStringLiteral("busyReason"), busyReason},
                  {QStringLiteral("dirtyCount"), dirtyCount},
                  {QStringLiteral("error"), error}};
        emit documentStateChanged();
    }

    QVariantMap status{{QStringLiteral("busy"), false}, {QStringLiteral("dirtyCount"), 0}};

signals:
    void documentStateChanged();
};

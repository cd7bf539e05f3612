#pragma once

#include "document.h"
#include "documentmanager.h"
#include "exportactivity.h"
#include "xdotool.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QObject>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

// What the progress, toast and dialog tests need from outside QML: the export flag, a real document
// manager with a slow save, frames counted on the render thread, the window manager's minimise and
// restore, the settings file and a second process that reads it.
class FeedbackFixture : public QObject
{
    Q_OBJECT

public:
    // What a running export of the engine's ExportManager singleton raises.
    Q_INVOKABLE void setExporting(QObject* exportManager, bool exporting)
    {
        qobject_cast<ExportActivity*>(exportManager)->setExporting(exporting);
    }

    Q_INVOKABLE QObject* documentManager()
    {
        if (!m_documents) {
            m_documents = new DocumentManager(nullptr, this);
            QQmlEngine::setObjectOwnership(m_documents, QQmlEngine::CppOwnership);
        }
        return m_documents;
    }

    // A new document of the manager whose first save is running and takes at least delayMs.
    Q_INVOKABLE QObject* startSlowSave(int delayMs)
    {
        auto* manager = qobject_cast<DocumentManager*>(documentManager());
        Document* document = manager->createDocument();
        document->applyTitle(QStringLiteral("Slow"));
        qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", QByteArray::number(delayMs));
        document->saveAsync(m_saves.filePath(QStringLiteral("slow-%1.kescapture").arg(++m_saveCount)));
        qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");
        return document;
    }

    Q_INVOKABLE void countFrames(QObject* window)
    {
        connect(qobject_cast<QQuickWindow*>(window), &QQuickWindow::frameSwapped, this, [this] {
            m_frames.ref();
            if (QThread::currentThread() != thread())
                m_framesOffGuiThread.ref();
        }, Qt::DirectConnection);
    }
    Q_INVOKABLE int frames() const { return m_frames.loadAcquire(); }
    Q_INVOKABLE int framesOffGuiThread() const { return m_framesOffGuiThread.loadAcquire(); }

    Q_INVOKABLE bool minimise(QObject* window) { return xdotoolOn(QStringLiteral("windowminimize"), window); }
    Q_INVOKABLE bool restore(QObject* window) { return xdotoolOn(QStringLiteral("windowactivate"), window); }

    Q_INVOKABLE QVariant setting(const QString& key) const
    {
        QSettings settings;
        return settings.value(key);
    }

    // The number of toasts a fresh process shows after requesting one toast per key.
    Q_INVOKABLE int toastsInSecondProcess(const QStringList& keys) const
    {
        QSettings().sync();
        QProcess probe;
        probe.start(QStringLiteral(TOAST_PROBE), keys);
        if (!probe.waitForFinished(60000) || probe.exitCode() != 0)
            return -1;
        bool ok = false;
        const int count = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toInt(&ok);
        return ok ? count : -1;
    }

private:
    bool xdotoolOn(const QString& command, QObject* window) const
    {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        return quickWindow && xdotool({command, QString::number(quickWindow->winId())});
    }

    DocumentManager* m_documents = nullptr;
    QTemporaryDir m_saves;
    int m_saveCount = 0;
    QAtomicInt m_frames;
    QAtomicInt m_framesOffGuiThread;
};

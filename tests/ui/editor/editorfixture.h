#pragma once

#include "document.h"
#include "documentmanager.h"
#include "documenttestsupport.h"
#include "exportactivity.h"
#include "uitestsupport.h"
#include "xdotool.h"

#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// The editor window's documents: captures of a given size, and documents of a real document manager that
// are clean, have unsaved changes, or are in the middle of a slow save; with the UI log lines.
class EditorFixture : public QObject
{
    Q_OBJECT

public:
    DocumentManager* documents() { return &m_documents; }

    // A capture of one frame around a selection in logical pixels, not managed; it lives until release().
    Q_INVOKABLE QObject* newCapture(int selectionWidth, int selectionHeight, double devicePixelRatio = 1.0)
    {
        const QSize frame(qRound(selectionWidth * devicePixelRatio), qRound(selectionHeight * devicePixelRatio));
        m_captures.push_back(std::make_unique<Document>(DocumentTestSupport::makeCapture(
            {frame}, QRect(0, 0, selectionWidth, selectionHeight), devicePixelRatio)));
        return owned(m_captures.back().get());
    }

    // An image file of the given size in the test's folder.
    Q_INVOKABLE QString imageFile(const QString& name, int width, int height) const
    {
        const QString path = m_folder.filePath(name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        return image.save(path) ? path : QString();
    }

    // A file in the test's folder that no image reader takes.
    Q_INVOKABLE QString textFile(const QString& name) const
    {
        QFile file(m_folder.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write("not an image") > 0 ? file.fileName() : QString();
    }

    // An image opened from disk as a document of the manager: never saved, so it has unsaved changes, and
    // without a file of its own.
    Q_INVOKABLE QObject* openedImage(const QString& name)
    {
        return owned(m_documents.createDocumentFromImage(imageFile(name + QStringLiteral(".png"), 64, 48)));
    }

    // An opened image that saves to its own file.
    Q_INVOKABLE QObject* dirtyDocument(const QString& name)
    {
        auto* document = qobject_cast<Document*>(openedImage(name));
        document->setFilePath(savePath(name));
        return document;
    }

    // An opened image whose own file would lie under a plain file, where no save can write it.
    Q_INVOKABLE QObject* unsavableDocument(const QString& name)
    {
        auto* document = qobject_cast<Document*>(openedImage(name));
        document->setFilePath(textFile(name) + QStringLiteral("/") + name + QStringLiteral(".kescapture"));
        return document;
    }

    // A saved document opened in the manager: no unsaved changes, its thumbnail in its file.
    Q_INVOKABLE QObject* cleanDocument(const QString& name)
    {
        DocumentManager writer(nullptr);
        Document* written = writer.createDocumentFromImage(imageFile(name + QStringLiteral(".png"), 64, 48));
        QSignalSpy completed(written, &Document::documentSaveCompleted);
        written->saveAsync(savePath(name));
        if (!completed.wait(10000))
            return nullptr;
        return owned(m_documents.loadDocument(savePath(name)));
    }

    // A new capture of the manager, its frame stored, whose first save is running and takes at least delayMs.
    Q_INVOKABLE QObject* firstSaveRunning(const QString& name, int delayMs)
    {
        Document* document = m_documents.createDocument();
        document->applyTitle(name);
        CaptureModel* capture = document->captureModel();
        QImage shot(64, 48, QImage::Format_RGB32);
        shot.fill(Qt::darkGreen);
        capture->setCompletedCapture(shot, 0);
        capture->beginPostCaptureWork();
        if (!QTest::qWaitFor([capture] { return !capture->captureFinalizationPending(); }, 10000)
            || !CaptureModel::waitForBackgroundWork())
            return nullptr;
        saveSlowly(document, savePath(name), delayMs);
        return owned(document);
    }

    // Saves the document to its own file, taking at least delayMs.
    Q_INVOKABLE void saveSlowly(QObject* document, const QString& path, int delayMs)
    {
        qputenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS", QByteArray::number(delayMs));
        qobject_cast<Document*>(document)->saveAsync(path);
        qunsetenv("KESTRELIO_DEBUG_POSTCAPTURE_DELAY_MS");
    }

    Q_INVOKABLE QString savePath(const QString& name) const
    {
        return m_folder.filePath(name + QStringLiteral(".kescapture"));
    }
    Q_INVOKABLE bool exists(const QString& path) const { return QFile::exists(path); }
    Q_INVOKABLE bool remove(const QString& path) const { return QFile::remove(path); }
    Q_INVOKABLE void setTitle(QObject* document, const QString& title)
    {
        qobject_cast<Document*>(document)->applyTitle(title);
    }
    Q_INVOKABLE bool isManaged(QObject* document) const
    {
        return m_documents.documents().contains(qobject_cast<Document*>(document));
    }

    // What a running export of the engine's ExportManager singleton raises.
    Q_INVOKABLE void setExporting(QObject* exportManager, bool exporting)
    {
        qobject_cast<ExportActivity*>(exportManager)->setExporting(exporting);
    }

    // A document of the manager without frames, whose capture reports no media size.
    Q_INVOKABLE QObject* blankDocument() { return owned(m_documents.createDocument()); }

    // Keys typed on the X server, which delivers them to the window that has the focus ("ctrl+w").
    Q_INVOKABLE bool pressKeys(const QString& keys) const { return xdotool({QStringLiteral("key"), keys}); }

    Q_INVOKABLE QString folder() const { return m_folder.path(); }

    Q_INVOKABLE void release()
    {
        m_captures.clear();
        m_log.reset();
    }

    // The lines the UI logger writes with a category, without their time stamps, from now on.
    Q_INVOKABLE void watchLog()
    {
        // One collector at a time: the old one hands the message output back when it goes.
        m_log.reset();
        m_log = std::make_unique<UiTest::LogCollector>();
    }
    Q_INVOKABLE QStringList logLines(const QString& category) const
    {
        return m_log ? m_log->linesOf(category) : QStringList();
    }

private:
    static QObject* owned(Document* document)
    {
        if (document)
            QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        return document;
    }

    QTemporaryDir m_folder;
    DocumentManager m_documents{nullptr};
    std::vector<std::unique_ptr<Document>> m_captures;
    std::unique_ptr<UiTest::LogCollector> m_log;
};

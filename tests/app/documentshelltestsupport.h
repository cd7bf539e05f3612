#pragma once

#include "annotationfactory.h"
#include "captureimageprovider.h"
#include "document.h"
#include "documentmanager.h"
#include "mediaimageprovider.h"
#include "shelltestsupport.h"

#include <QDir>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

// Settings and data of a document test in the temporary folder, with the annotation types registered.
inline bool useDocumentTestFolders(const QTemporaryDir& root)
{
    if (!UiTest::usePrivateConfig(root))
        return false;
    AnnotationFactory::initialize();
    qputenv("XDG_DATA_HOME", QFile::encodeName(root.filePath(QStringLiteral("data"))));
    return true;
}

// A window manager with a document manager and the two image providers, as the composition root wires
// them, and the documents of a test made in a folder of its own. The shell goes first at the end, so the
// editor never outlives its document. The test registers the annotation types once (AnnotationFactory).
struct DocumentShell
{
    explicit DocumentShell(CrossPlatformManager* facade = nullptr)
        : documents(facade)
    {
        shell.manager->setDocumentManager(&documents);
        auto* captureProvider = new CaptureImageProvider;
        auto* mediaProvider = new MediaImageProvider;
        shell.engine->addImageProvider(QStringLiteral("capture"), captureProvider);
        shell.engine->addImageProvider(QStringLiteral("media"), mediaProvider);
        shell.manager->setImageProviders(captureProvider, mediaProvider);
        shell.engine->rootContext()->setContextProperty(QStringLiteral("documentManager"), &documents);
    }

    // An image imported as a new document: never saved, so it has unsaved changes.
    Document* importImage(const QString& name, const QColor& colour = Qt::darkCyan)
    {
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(colour);
        image.save(path);
        return documents.createDocumentFromImage(path);
    }

    // A document with unsaved changes that saves to its own file.
    Document* dirtyDocument(const QString& name)
    {
        Document* document = importImage(name);
        document->setFilePath(folder.filePath(name + QStringLiteral(".kescapture")));
        return document;
    }

    // A saved document file, written through a manager of its own.
    QString savedFile(const QString& name)
    {
        DocumentManager writer(nullptr);
        const QString imagePath = folder.filePath(name + QStringLiteral(".png"));
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkMagenta);
        image.save(imagePath);
        Document* document = writer.createDocumentFromImage(imagePath);
        const QString path = folder.filePath(name + QStringLiteral(".kescapture"));
        QSignalSpy completed(document, &Document::documentSaveCompleted);
        document->saveAsync(path);
        completed.wait(10000);
        return path;
    }

    // A saved document opened in the manager: no unsaved changes.
    Document* cleanDocument(const QString& name)
    {
        return documents.loadDocument(savedFile(name));
    }

    // The editor root on screen or kept, found by the properties only an editor has.
    static QWindow* editorRoot()
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->property("needsZoomAdjustment").isValid() && window->property("optimalZoom").isValid())
                return window;
        }
        return nullptr;
    }

    static QWindow* windowTitled(const QString& title)
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->title() == title)
                return window;
        }
        return nullptr;
    }

    static QWindow* windowNamed(const QString& name)
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->objectName() == name)
                return window;
        }
        return nullptr;
    }

    QTemporaryDir folder;
    DocumentManager documents;
    ShellFixture shell;
};

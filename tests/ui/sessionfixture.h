#pragma once

#include "documentserializer.h"
#include "documenttestsupport.h"
#include "exportactivity.h"

#include <QClipboard>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QQmlEngine>
#include <QUndoStack>

#include <memory>
#include <vector>

// Real documents for the editor session to show, and the export state it follows.
class SessionFixture : public QObject
{
    Q_OBJECT

public:
    // A document around frames of the given size, one unless told; it lives until the next release().
    Q_INVOKABLE QObject* newDocument(int width = 800, int height = 600, double devicePixelRatio = 1.0, int frames = 1)
    {
        const QList<QSize> sizes(frames, QSize(width, height));
        m_documents.push_back(std::make_unique<Document>(
            DocumentTestSupport::makeCapture(sizes, QRect(0, 0, width, height), devicePixelRatio)));
        Document* document = m_documents.back().get();
        QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        return document;
    }

    // A saved document whose annotation section is cut in half, opened from the folder: read-protected.
    Q_INVOKABLE QObject* damagedDocument(const QString& folder)
    {
        QDir().mkpath(folder);
        DocumentTestSupport::Entries entries = DocumentTestSupport::savedEntries(folder);
        for (auto& [name, bytes] : entries) {
            if (name == QLatin1String("annotations.cbor"))
                bytes.truncate(bytes.size() / 2);
        }
        const QString path = folder + QStringLiteral("/damaged.kescapture");
        if (!DocumentTestSupport::writeArchive(path, entries))
            return nullptr;
        m_documents.push_back(std::make_unique<Document>(new CaptureModel));
        Document* document = m_documents.back().get();
        QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
        DocumentSerializer serializer;
        return serializer.loadDocument(document, path) ? document : nullptr;
    }

    // A digest of a file's bytes, empty when it cannot be read.
    Q_INVOKABLE QString fileDigest(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex())
                   : QString();
    }

    Q_INVOKABLE void release() { m_documents.clear(); }
    // What a running export of the engine's ExportManager singleton raises.
    Q_INVOKABLE void setExporting(QObject* exportManager, bool exporting)
    {
        qobject_cast<ExportActivity*>(exportManager)->setExporting(exporting);
    }

    // An empty list turns the chrome off; 0 is the macOS-style title bar, 1 the Windows-style one.
    Q_INVOKABLE void setWindowChrome(QObject* document, const QVariantList& indices)
    {
        auto* target = qobject_cast<Document*>(document);
        ToggleOption chrome = target->windowChrome();
        chrome.indices = indices;
        target->setWindowChrome(chrome);
    }

    // The document's background fill with another type and solid colour, to hand to its command stack.
    Q_INVOKABLE QVariant fillWith(QObject* document, int type, const QColor& solidColor) const
    {
        BackgroundFill fill = qobject_cast<Document*>(document)->backgroundFill();
        fill.type = type;
        fill.solidColor = solidColor;
        return QVariant::fromValue(fill);
    }

    // The texts of the document's undo steps, oldest first, up to the current position.
    Q_INVOKABLE QStringList undoTexts(QObject* document) const
    {
        const QUndoStack* stack = qobject_cast<Document*>(document)->commandStack()->undoStack();
        QStringList texts;
        for (int i = 0; i < stack->index(); ++i)
            texts.append(stack->text(i));
        return texts;
    }

    // What a paste finds on the system clipboard.
    Q_INVOKABLE void setClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
    Q_INVOKABLE void setClipboardImage(int width, int height)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor(40, 120, 200));
        QGuiApplication::clipboard()->setImage(image);
    }

    // Adds an image to whatever the clipboard holds now, as a copy from another program may carry both.
    Q_INVOKABLE void addClipboardImage(int width, int height)
    {
        const QMimeData* current = QGuiApplication::clipboard()->mimeData();
        auto* both = new QMimeData;
        if (current) {
            for (const QString& format : current->formats())
                both->setData(format, current->data(format));
        }
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(QColor(200, 60, 40));
        both->setImageData(image);
        QGuiApplication::clipboard()->setMimeData(both);
    }

private:
    std::vector<std::unique_ptr<Document>> m_documents;
};

/*
 * Builds documents around captures whose frames are flat-colour images on disk, and reads back
 * their undo state and grabbed pixels for QML tests. Each document made here passes through
 * adopt(), which holds it in m_documents until release() destroys the lot, so a pointer a test
 * still keeps is dead after that. A captured document needs finishFrames() afterwards, because
 * only that call begins its post-capture work.
 */
#include "timelinefixture.h"

#include "capturemetadatamap.h"
#include "capturemodel.h"
#include "documentcommandstack.h"
#include "framefiles.h"

#include <QCborArray>
#include <QFile>
#include <QImage>
#include <QQmlEngine>
#include <QUndoStack>

namespace {

QList<QColor> coloursOf(const QStringList& names)
{
    QList<QColor> colours;
    for (const QString& name : names)
        colours.append(QColor(name));
    return colours;
}

CaptureModel* captureOf(QObject* document)
{
    return qobject_cast<Document*>(document)->captureModel();
}

}

QObject* TimelineFixture::adopt(Document* document)
{
    m_documents.emplace_back(document);
    // The vector owns the document, so the QML engine's garbage collector must be kept from
    // deleting an object that an invokable returned.
    QQmlEngine::setObjectOwnership(document, QQmlEngine::CppOwnership);
    return document;
}

QObject* TimelineFixture::newCapturedDocument(const QStringList& colours, int width, int height)
{
    auto* capture = new CaptureModel;
    const QList<FrameData> frames = writeFrameFiles(*capture, coloursOf(colours), QSize(width, height));
    // No document has been given the capture yet, so it is deleted here and QML receives null.
    if (frames.size() != colours.size()) {
        delete capture;
        return nullptr;
    }
    auto* document = new Document(capture);
    capture->finalizeCaptureAndShowEditor(frames);
    return adopt(document);
}

void TimelineFixture::finishFrames(QObject* document)
{
    captureOf(document)->beginPostCaptureWork();
}

QObject* TimelineFixture::newStoredDocument(const QStringList& colours, int width, int height, int storedWidth,
                                            int storedHeight)
{
    QCborMap map = captureMetadataMap(QList<QSize>(colours.size(), QSize(width, height)), QRect(0, 0, width, height),
                                      1.0);
    QCborArray frames = map.value(QStringLiteral("frameData")).toArray();
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // The CBOR containers hand out copies: the changed frame has to go back into the array,
        // and the array into the map.
        QCborMap frame = frames.at(i).toMap();
        frame.insert(QStringLiteral("storageFileName"), QStringLiteral("stored_%1.png").arg(i));
        frame.insert(QStringLiteral("storedWidth"), storedWidth);
        frame.insert(QStringLiteral("storedHeight"), storedHeight);
        frames[i] = frame;
    }
    map.insert(QStringLiteral("frameData"), frames);

    auto* capture = new CaptureModel;
    const QString folder = capture->ensureTempFramesDir();
    // File names must match the storageFileName values above, stored_0.png for the first colour.
    for (qsizetype i = 0; i < colours.size(); ++i) {
        QImage image(storedWidth, storedHeight, QImage::Format_RGB32);
        image.fill(QColor(colours.at(i)));
        if (!image.save(folder + QStringLiteral("/stored_%1.png").arg(i))) {
            delete capture;
            return nullptr;
        }
    }
    if (!capture->fromCbor(map)) {
        delete capture;
        return nullptr;
    }
    return adopt(new Document(capture));
}

bool TimelineFixture::removeFrameFile(QObject* document, int index)
{
    return QFile::remove(captureOf(document)->resolveFramePath(index));
}

QObject* TimelineFixture::newEmptyDocument()
{
    return adopt(new Document(new CaptureModel));
}

void TimelineFixture::release()
{
    m_documents.clear();
}

int TimelineFixture::undoCount(QObject* document) const
{
    // The index counts the commands applied at present, so it falls by one on undo, unlike the
    // stack's count().
    return qobject_cast<Document*>(document)->commandStack()->undoStack()->index();
}

QString TimelineFixture::undoText(QObject* document) const
{
    return qobject_cast<Document*>(document)->commandStack()->undoStack()->undoText();
}

QVector4D TimelineFixture::rgba(const QVariant& grabbed, int x, int y) const
{
    const QImage image = grabbed.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A variant without an image gives a null one, in which no position is valid.
    if (!image.valid(x, y))
        return {-1, -1, -1, -1};
    const QRgb texel = image.pixel(x, y);
    return QVector4D(qRed(texel), qGreen(texel), qBlue(texel), qAlpha(texel)) / 255.0f;
}

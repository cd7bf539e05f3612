#include "documenttestsupport.h"

#include "assetmanager.h"
#include "capturemetadatamap.h"
#include "documentserializer.h"
#include "ziparchive.h"

#include <QCborArray>
#include <QCborStreamWriter>
#include <QCborValue>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>

namespace DocumentTestSupport {

CaptureModel* makeCapture(const QList<QSize>& frameSizes, const QRect& selection, double devicePixelRatio)
{
    auto* capture = new CaptureModel;
    capture->fromCbor(captureMetadataMap(frameSizes, selection, devicePixelRatio));
    return capture;
}

std::unique_ptr<Document> makeDocument()
{
    return std::make_unique<Document>(makeCapture({{800, 600}}, QRect(0, 0, 800, 600)));
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Entries savedEntries(const QString& folder)
{
    auto* capture = makeCapture({QSize(64, 48), QSize(64, 48)}, QRect(0, 0, 64, 48));
    const QString frames = capture->ensureTempFramesDir();
    for (int index = 0; index < 2; ++index) {
        QImage frame(64, 48, QImage::Format_ARGB32);
        frame.fill(index == 0 ? Qt::red : Qt::blue);
        frame.save(frames + QStringLiteral("/%1.png").arg(index));
    }
    Document document(capture);
    document.addAnnotation(QStringLiteral("rectangle"), {});
    document.addAnnotation(QStringLiteral("counter"), {});
    QPixmap asset(16, 16);
    asset.fill(Qt::green);
    document.assetManager()->importPixmap(asset, QStringLiteral("PNG"));

    const QString path = folder + QStringLiteral("/source.kescapture");
    DocumentSerializer serializer;
    if (!serializer.saveDocument(serializer.createSaveSnapshot(&document, QImage()), path))
        return {};
    ZipArchive reader;
    Entries entries;
    if (!reader.openForReading(path))
        return {};
    for (const QString& name : reader.entryNames())
        entries.append({name, reader.readEntry(name)});
    return entries;
}

bool writeArchive(const QString& path, const Entries& entries, const QString& storedName)
{
    ZipArchive archive;
    if (!archive.openForWriting(path))
        return false;
    for (const auto& [name, data] : entries) {
        if (!archive.addEntry(name, data, name != storedName))
            return false;
    }
    return archive.close();
}

QByteArray annotationBundle(int count, const QCborMap& annotation)
{
    QCborArray records;
    QCborArray order;
    for (int index = 0; index < count; ++index) {
        const QString id = QStringLiteral("annotation-%1").arg(index);
        records.append(QCborMap{{QStringLiteral("id"), id}, {QStringLiteral("annotation"), annotation}});
        order.append(id);
    }
    return QCborValue(QCborMap{{QStringLiteral("annotations"), records},
                               {QStringLiteral("annotationOrder"), order},
                               {QStringLiteral("version"), 1}})
        .toCbor();
}

QByteArray withRepeatedKeys(const QByteArray& section)
{
    const QCborMap map = QCborValue::fromCbor(section).toMap();
    QByteArray bytes;
    QCborStreamWriter writer(&bytes);
    writer.startMap(map.size() * 2);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        it.key().toCbor(writer);
        writer.append(nullptr);
        it.key().toCbor(writer);
        QCborValue(it.value()).toCbor(writer);
    }
    writer.endMap();
    return bytes;
}

QByteArray withRetypedField(const QByteArray& section)
{
    QCborMap map = QCborValue::fromCbor(section).toMap();
    if (map.contains(QStringLiteral("frameData")))
        map.insert(QStringLiteral("frameData"), QCborMap{{QStringLiteral("0"), map.value(QStringLiteral("frameData"))}});
    if (map.contains(QStringLiteral("assets"))) {
        QCborArray assets = map.value(QStringLiteral("assets")).toArray();
        QCborMap first = assets.at(0).toMap();
        first.insert(QStringLiteral("assetId"), 7);
        assets[0] = first;
        map.insert(QStringLiteral("assets"), assets);
    }
    return QCborValue(map).toCbor();
}

}

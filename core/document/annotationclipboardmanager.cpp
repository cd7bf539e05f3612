/*
 * Moves annotations between documents, or within one, through the system clipboard as a CBOR map
 * holding an array of entries. Copying captures each annotation's type, own data and composition,
 * and adds the media file where the asset manager has one. Pasting checks the format, gives each
 * usable entry its own asset and a shifted transform, and passes three parallel lists to the
 * command stack, which creates the annotations. Entries that cannot be captured or read are
 * skipped one by one, while a paste with nothing usable ends in failPaste, which logs, signals the
 * user and returns an empty list.
 */
#include "annotationclipboardmanager.h"

#include "annotation.h"
#include "assetmanager.h"
#include "document.h"
#include "documentcommandstack.h"
#include "logger.h"
#include "stateserializer.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const QString kCategory = QStringLiteral("AnnotationClipboardManager");
const QString kAnnotations = QStringLiteral("annotations");
const QString kType = QStringLiteral("type");
const QString kAnnotationData = QStringLiteral("annotationData");
const QString kCompositionData = QStringLiteral("compositionData");
const QString kAssetId = QStringLiteral("assetId");
// The asset's stored file travels with the entry, so that a document that does not hold the asset can
// paste the annotation all the same.
const QString kAssetFileName = QStringLiteral("assetFileName");
const QString kAssetData = QStringLiteral("assetData");
const QString kTransform = QStringLiteral("transform");
// Positions of the horizontal and vertical translation in the stored 3 by 3 matrix.
constexpr qsizetype kTranslateX = 6;
constexpr qsizetype kTranslateY = 7;

// Reads a matrix element whether CBOR holds it as an integer or a floating-point number; a value
// of another kind counts as 0.
double numberOf(const QCborValue& value)
{
    if (value.isInteger())
        return double(value.toInteger());
    return value.isDouble() ? value.toDouble() : 0.0;
}

// Takes the map by value, so the clipboard entry keeps its transform. A stored translation of 10
// and 20 becomes 50 and 60, and the other elements stay as they are.
QCborMap offsetForPaste(QCborMap composition)
{
    const QCborValue stored = composition.value(kTransform);
    // Index 7 must exist, so fewer than 8 elements count as no usable matrix and the composition
    // goes on unshifted.
    if (!stored.isArray() || stored.toArray().size() < kTranslateY + 1)
        return composition;
    QCborArray transform = stored.toArray();
    transform[kTranslateX] = numberOf(transform.at(kTranslateX)) + AnnotationClipboardManager::kPasteOffset;
    transform[kTranslateY] = numberOf(transform.at(kTranslateY)) + AnnotationClipboardManager::kPasteOffset;
    composition.insert(kTransform, transform);
    return composition;
}

}

AnnotationClipboardManager::AnnotationClipboardManager(Document* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
}

void AnnotationClipboardManager::copyAnnotations(const QList<QString>& annotationIds)
{
    if (!m_document || annotationIds.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot copy: no document or empty selection"));
        return;
    }

    AssetManager* assets = m_document->assetManager();
    QCborArray entries;
    for (const QString& id : annotationIds) {
        const StateSerializer::AnnotationState state = StateSerializer::captureAnnotation(m_document, id);
        // An empty type is taken as a failed capture; the rest of the selection is still copied.
        if (state.type.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Failed to capture state for annotation %1").arg(Logger::quoted(id)));
            continue;
        }
        QCborMap entry;
        entry.insert(kType, state.type);
        entry.insert(kAnnotationData, state.annotationData);
        entry.insert(kCompositionData, state.compositionData);

        const Annotation* annotation = m_document->getAnnotation(id);
        const QString assetId = annotation ? annotation->property("assetId").toString() : QString();
        if (!assetId.isEmpty()) {
            entry.insert(kAssetId, assetId);
            // A path without an entry in the snapshot yields a default-constructed future, which
            // is not valid, so the entry then carries the asset identifier alone.
            QFuture<QByteArray> file = assets ? assets->getAssetFileSnapshot().value(assets->getAssetPath(assetId))
                                              : QFuture<QByteArray>();
            if (file.isValid()) {
                entry.insert(kAssetFileName, assets->getAssetPath(assetId));
                // Blocks until the file's bytes are ready, since the clipboard needs them
                // complete.
                entry.insert(kAssetData, file.result());
            }
        }
        entries.append(entry);
    }
    if (entries.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("No annotations were captured for copy"));
        return;
    }

    QCborMap content;
    content.insert(kAnnotations, entries);
    auto* mimeData = new QMimeData;
    mimeData->setData(QString::fromLatin1(kMimeType), content.toCborValue().toCbor());

    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard takes ownership of the data in setMimeData; until then it belongs to this
    // function, hence the delete when there is no clipboard.
    if (!clipboard) {
        delete mimeData;
        KLOG_ERROR(kCategory, QStringLiteral("Failed to access system clipboard"));
        return;
    }
    clipboard->setMimeData(mimeData, QClipboard::Clipboard);
    KLOG_INFO(kCategory, QStringLiteral("Copied %1 annotation(s) to clipboard").arg(entries.size()));
    // The count is of entries captured, which may be lower than the number of identifiers asked
    // for.
    emit annotationsCopied(int(entries.size()));
}

// Looks at the format name only; the content is decoded when pasting, so a true here does not
// promise that a paste succeeds.
bool AnnotationClipboardManager::hasClipboardAnnotations() const
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* mimeData = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    return mimeData && mimeData->hasFormat(QString::fromLatin1(kMimeType));
}

QList<QString> AnnotationClipboardManager::pasteAnnotations()
{
    return pasteAnnotations({});
}

QList<QString> AnnotationClipboardManager::pasteAnnotations(const QList<QString>& oldSelectionIds)
{
    if (!m_document)
        return failPaste(QStringLiteral("Cannot paste: no document"), true, QStringLiteral("No document available"));
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        return failPaste(QStringLiteral("Cannot paste: clipboard unavailable"), true,
                         QStringLiteral("Clipboard unavailable"));
    }
    const QString noData = QStringLiteral("No valid annotation data in clipboard");
    const QMimeData* mimeData = clipboard->mimeData(QClipboard::Clipboard);
    if (!mimeData || !mimeData->hasFormat(QString::fromLatin1(kMimeType)))
        return failPaste(noData, false, noData);

    const QCborValue content = QCborValue::fromCbor(mimeData->data(QString::fromLatin1(kMimeType)));
    // Anything other than a map stops here; a map without the annotations array reads as an empty
    // array and ends in the next check.
    if (!content.isMap()) {
        const QString invalid = QStringLiteral("Invalid clipboard data format");
        return failPaste(invalid, false, invalid);
    }
    const QCborArray entries = content.toMap().value(kAnnotations).toArray();
    if (entries.isEmpty()) {
        const QString empty = QStringLiteral("No annotations in clipboard data");
        return failPaste(empty, false, empty);
    }
    DocumentCommandStack* commandStack = m_document->commandStack();
    if (!commandStack)
        return failPaste(QStringLiteral("Cannot paste: missing command stack"), true, QStringLiteral("Internal error"));

    KLOG_INFO(kCategory, QStringLiteral("Processing %1 annotation(s) for paste").arg(entries.size()));
    // The three lists are filled together at the end of the loop body, so that equal indexes
    // describe one annotation; a skipped entry adds to none of them.
    QList<QString> types;
    QList<QCborMap> annotations;
    QList<QCborMap> compositions;
    for (const QCborValue& value : entries) {
        if (!value.isMap())
            continue;
        const QCborMap entry = value.toMap();
        const QString type = entry.value(kType).toString();
        if (type.isEmpty()) {
            KLOG_WARN(kCategory, QStringLiteral("Annotation missing type, skipping"));
            continue;
        }
        // Both maps must be present, as a missing or foreign value would otherwise read as an
        // empty map and paste an annotation without its data.
        if (!entry.value(kAnnotationData).isMap() || !entry.value(kCompositionData).isMap()) {
            KLOG_WARN(kCategory, QStringLiteral("Invalid data format for annotation type %1").arg(type));
            continue;
        }
        QCborMap annotationData = entry.value(kAnnotationData).toMap();
        const QString oldAssetId = entry.value(kAssetId).toString();
        // Each pasted media annotation gets an asset of its own, so that releasing the asset of
        // one does not touch the other.
        if (!oldAssetId.isEmpty() && m_document->assetManager()) {
            const QString newAssetId = pastedAssetId(type, entry);
            if (newAssetId.isEmpty()) {
                KLOG_WARN(kCategory, QStringLiteral("Failed to duplicate asset %1").arg(oldAssetId));
                emit pasteError(QStringLiteral("Could not paste media annotation - asset not found"));
                continue;
            }
            annotationData.insert(kAssetId, newAssetId);
            KLOG_DEBUG(kCategory, QStringLiteral("Duplicated asset %1 -> %2").arg(oldAssetId, newAssetId));
        }
        types.append(type);
        annotations.append(annotationData);
        compositions.append(offsetForPaste(entry.value(kCompositionData).toMap()));
    }
    if (types.isEmpty()) {
        return failPaste(QStringLiteral("No valid annotations to paste"), false,
                         QStringLiteral("No valid annotations in clipboard"));
    }

    // The new identifiers come back from the command stack; an empty list means nothing was added,
    // and then annotationsPasted is not emitted.
    const QList<QString> pasted = commandStack->addAnnotationsFromCbor(types, annotations, compositions, oldSelectionIds);
    if (!pasted.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("Successfully pasted %1 annotation(s)").arg(pasted.size()));
        emit annotationsPasted(pasted);
    }
    return pasted;
}

// A copy of the entry's asset in this document: duplicated when this document holds it, otherwise
// made from the file that travelled with the entry. Empty when neither is possible.
QString AnnotationClipboardManager::pastedAssetId(const QString& type, const QCborMap& entry)
{
    AssetManager* assets = m_document->assetManager();
    const QString assetId = entry.value(kAssetId).toString();
    if (assets->hasAsset(assetId)) {
        const QString copy = assets->duplicateAsset(assetId);
        // A failed duplication is not final: the bytes in the entry are tried next.
        if (!copy.isEmpty())
            return copy;
    }
    const QByteArray data = entry.value(kAssetData).toByteArray();
    if (data.isEmpty())
        return {};
    KLOG_DEBUG(kCategory, QStringLiteral("Asset %1 of a %2 annotation comes from another document").arg(Logger::quoted(assetId), type));
    return assets->importFileData(entry.value(kAssetFileName).toString(), data);
}

// Returns the empty list so that callers can leave with one statement. The log line and the reason
// shown to the user may differ, and the flag sets the log level only.
QList<QString> AnnotationClipboardManager::failPaste(const QString& logLine, bool isError, const QString& reason)
{
    if (isError)
        KLOG_ERROR(kCategory, logLine);
    else
        KLOG_WARN(kCategory, logLine);
    emit pasteError(reason);
    return {};
}

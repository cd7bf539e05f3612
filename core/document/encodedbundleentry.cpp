/*
 * Builds an annotation's map, its encoded bytes and their deflated form lazily, each stage at most
 * once and shared between threads. Each stage pulls in the one before it, so asking for the
 * deflated piece is enough to produce all three. The bundle function gathers the maps of many
 * entries, making the pending ones in parallel when there are enough.
 */
#include "encodedbundleentry.h"

#include "annotationbundleentry.h"

#include <QCborArray>
#include <QtConcurrent/QtConcurrentMap>

#include <utility>

namespace {

// From this many entries, their maps are made in parallel.
constexpr qsizetype kParallelMapCount = 64;

}

EncodedBundleEntry::EncodedBundleEntry(QString id, std::shared_ptr<const StoredAnnotation> annotation,
                                       AnnotationComposition composition, StoredFields rowFields)
    : m_id(std::move(id))
    , m_annotation(std::move(annotation))
    , m_composition(std::move(composition))
    , m_rowFields(std::move(rowFields))
{
}

const QCborMap& EncodedBundleEntry::map() const
{
    std::call_once(m_mapped, [this] {
        m_map = m_rowFields.over(serializeAnnotationBundleEntry({m_id, m_annotation->map(), m_composition}));
        // The map now holds what was needed, so this entry's share of the annotation is released.
        // Only code inside this call_once may touch it.
        m_annotation.reset();
        // Set last, so a thread that reads true also sees the finished map.
        m_hasMap.store(true, std::memory_order_release);
    });
    return m_map;
}

// Only the first caller's encoder runs; a different one passed later has no effect.
const EncodedBundleEntry::Encoding& EncodedBundleEntry::encoding(Encoder encoder) const
{
    std::call_once(m_encoded, [this, encoder] {
        m_encoding = encoder(map());
        m_isEncoded.store(true, std::memory_order_release);
    });
    return m_encoding;
}

const ZipArchive::DeflatedPiece& EncodedBundleEntry::deflated(Encoder encoder, int level) const
{
    std::call_once(m_deflated, [this, encoder, level] {
        m_piece = ZipArchive::deflatePiece(encoding(encoder).bytes, level);
        m_isDeflated.store(true, std::memory_order_release);
    });
    return m_piece;
}

QCborMap serializeAnnotationBundle(const QList<std::shared_ptr<const EncodedBundleEntry>>& entries,
                                   const StoredFields& bundleFields)
{
    QList<const EncodedBundleEntry*> unmade;
    for (const std::shared_ptr<const EncodedBundleEntry>& entry : entries) {
        if (!entry->hasMap())
            unmade.append(entry.get());
    }
    // Counts pending maps, not entries: 100 entries with 40 unmade stay on this thread, and the
    // loop below makes them.
    if (unmade.size() >= kParallelMapCount)
        QtConcurrent::blockingMap(unmade, [](const EncodedBundleEntry* entry) { entry->map(); });
    QCborArray maps;
    QCborArray order;
    for (const std::shared_ptr<const EncodedBundleEntry>& entry : entries) {
        order.append(entry->id());
        maps.append(entry->map());
    }
    return bundleFields.over(serializeAnnotationBundle(maps, order));
}

#pragma once

#include "annotationcomposition.h"
#include "storedannotation.h"
#include "storedfields.h"
#include "ziparchive.h"

#include <QByteArray>
#include <QCborMap>
#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

// One annotation's bundle entry as a map, and its CBOR bytes once a save has encoded them (and, for a
// large entry, those bytes deflated). The document keeps one while the entry stays current and every save
// snapshot taken meanwhile shares it, so an unchanged entry is encoded to bytes once, by whichever save
// needs them first, on any thread. The entry is made from its parts, its map the first time any thread
// asks, so the document's thread only copies them.
class EncodedBundleEntry
{
public:
    // The bytes with what walking them found: the items they hold, their deepest nesting, and whether
    // they are one whole item within a section's bounds.
    struct Encoding
    {
        QByteArray bytes;
        qint64 items = 0;
        int depth = 0;
        bool bounded = false;
    };
    using Encoder = Encoding (*)(const QCborMap&);

    // The row's fields are those of its stored entry that this version does not know.
    EncodedBundleEntry(QString id, std::shared_ptr<const StoredAnnotation> annotation,
                       AnnotationComposition composition, StoredFields rowFields = {});

    const QString& id() const { return m_id; }
    const AnnotationComposition& composition() const { return m_composition; }
    bool hasMap() const { return m_hasMap.load(std::memory_order_acquire); }
    // Made once, by the first thread that asks; later callers wait for it and share it.
    const QCborMap& map() const;
    // The map encoded by encoder the first time any thread asks; later callers wait for it and share it.
    const Encoding& encoding(Encoder encoder) const;
    // Whether some thread has finished encoding it already.
    bool isEncoded() const { return m_isEncoded.load(std::memory_order_acquire); }
    // The encoding deflated at level as a piece of a section's stream, the same way: once, then shared.
    // Every caller asks at the same level.
    const ZipArchive::DeflatedPiece& deflated(Encoder encoder, int level) const;
    // Whether some thread has finished deflating it already.
    bool isDeflated() const { return m_isDeflated.load(std::memory_order_acquire); }

private:
    const QString m_id;
    mutable std::shared_ptr<const StoredAnnotation> m_annotation;
    const AnnotationComposition m_composition;
    const StoredFields m_rowFields;
    mutable std::once_flag m_mapped;
    mutable std::atomic<bool> m_hasMap = false;
    mutable QCborMap m_map;
    mutable std::once_flag m_encoded;
    mutable Encoding m_encoding;
    mutable std::atomic<bool> m_isEncoded{false};
    mutable std::once_flag m_deflated;
    mutable ZipArchive::DeflatedPiece m_piece;
    mutable std::atomic<bool> m_isDeflated{false};
};

// The bundle map of the entries in their order, as serializeAnnotationBundle gives it, with the fields of a
// stored bundle that this version does not know; the maps not made yet are made in parallel when there are many.
QCborMap serializeAnnotationBundle(const QList<std::shared_ptr<const EncodedBundleEntry>>& entries,
                                   const StoredFields& bundleFields = {});

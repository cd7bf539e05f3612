#pragma once

#include "ziparchive.h"

#include <QByteArray>
#include <QCborMap>

#include <atomic>
#include <mutex>

// One annotation's bundle entry as a map, and its CBOR bytes once a save has encoded them (and, for a
// large entry, those bytes deflated). The document keeps one while the entry stays current and every save
// snapshot taken meanwhile shares it, so an unchanged entry is encoded to bytes once, by whichever save
// needs them first, on any thread.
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

    explicit EncodedBundleEntry(QCborMap map);

    const QCborMap& map() const { return m_map; }
    // The map encoded by encoder the first time any thread asks; later callers wait for it and share it.
    const Encoding& encoding(Encoder encoder) const;
    // Whether some thread has finished encoding it already.
    bool isEncoded() const { return m_isEncoded.load(std::memory_order_acquire); }
    // The encoding deflated at level as a piece of a section's stream, the same way: once, then shared.
    // Every caller asks at the same level.
    const ZipArchive::DeflatedPiece& deflated(Encoder encoder, int level) const;

private:
    const QCborMap m_map;
    mutable std::once_flag m_encoded;
    mutable Encoding m_encoding;
    mutable std::atomic<bool> m_isEncoded{false};
    mutable std::once_flag m_deflated;
    mutable ZipArchive::DeflatedPiece m_piece;
};

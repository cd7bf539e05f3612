#include "encodedbundleentry.h"

#include <utility>

EncodedBundleEntry::EncodedBundleEntry(QCborMap map)
    : m_map(std::move(map))
{
}

const EncodedBundleEntry::Encoding& EncodedBundleEntry::encoding(Encoder encoder) const
{
    std::call_once(m_encoded, [this, encoder] {
        m_encoding = encoder(m_map);
        m_isEncoded.store(true, std::memory_order_release);
    });
    return m_encoding;
}

const ZipArchive::DeflatedPiece& EncodedBundleEntry::deflated(Encoder encoder, int level) const
{
    std::call_once(m_deflated, [this, encoder, level] { m_piece = ZipArchive::deflatePiece(encoding(encoder).bytes, level); });
    return m_piece;
}

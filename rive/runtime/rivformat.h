#pragma once

#include <QtGlobal>

// The container: one CBOR array of the magic text, the major and minor version and the document map.
namespace riv::format {

inline constexpr char Magic[] = "KRIV";
inline constexpr quint64 MajorVersion = 1;
inline constexpr quint64 MinorVersion = 0;

// Each limit is checked before anything is allocated for what it bounds.
inline constexpr qsizetype MaxFileBytes = 64 * 1024 * 1024;
inline constexpr qsizetype MaxObjects = 1'000'000;
inline constexpr qsizetype MaxTextBytes = 64 * 1024;
inline constexpr qsizetype MaxAssetBytes = 16 * 1024 * 1024;
inline constexpr qsizetype MaxVerticesPerPath = 65'536;
inline constexpr qsizetype MaxKeyframes = 1'000'000;
inline constexpr float MaxArtboardSide = 16'384;
inline constexpr int MaxNestedArtboardDepth = 8;
inline constexpr int MaxNesting = 64;
inline constexpr int MinFps = 1;
inline constexpr int MaxFps = 240;
inline constexpr qsizetype HostedIdBytes = 16;

// What the instances made from a file may take, checked at import: one artboard instance with its nested ones,
// and one view-model instance with its nested ones and items. The drawing figures keep the frame of a file within
// them at about 100 ms at 1920 x 1080 (bench_rivbudget).
inline constexpr qint64 MaxArtboardNodes = 100'000;
// Each vertex counts once for the outline a shape keeps and once more for each paint's copy that draws it.
inline constexpr qint64 MaxPathVertices = 65'536;
// Characters laid out as glyphs; a run a binding fills counts the longest string the file holds.
inline constexpr qint64 MaxGlyphs = 2'048;
inline constexpr qint64 MaxGradientStops = 4'096;
inline constexpr qint64 MaxViewModelInstances = 100'000;
inline constexpr qint64 MaxViewModelDepth = 32;
inline constexpr qint64 MaxViewModelSlots = 262'144;
// Bindings and conditions read at every advance.
inline constexpr qint64 MaxBindings = 100'000;
// Decoded assets, all of a file's together, charged as each is decoded, embedded or found by a loader; an image
// is measured by its header before it is decoded and by what it decoded to after.
inline constexpr qint64 MaxImagePixels = 64 * 1024 * 1024;
inline constexpr qint64 MaxImagePixelsEach = 16 * 1024 * 1024;
inline constexpr qint64 MaxFontBytes = 64 * 1024 * 1024;

} // namespace riv::format

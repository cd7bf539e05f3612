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

// What the instances made from a file may take, checked at import.
inline constexpr qint64 MaxArtboardNodes = 100'000;
inline constexpr qint64 MaxViewModelInstances = 100'000;
inline constexpr qint64 MaxViewModelDepth = 32;
inline constexpr qint64 MaxImagePixels = 64 * 1024 * 1024;

} // namespace riv::format

#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// A frame's signature: the selected area, small, for comparing frames without decoding them twice.
struct FrameSignature
{
    QImage signature; // Format_RGB32; null when the frame could not be decoded
    QImage fullImage; // the whole frame at its captured size when asked for, else null
};

// Pure functions that tell near-identical frames apart; any thread may call them.
class FrameDedup
{
public:
    // Per colour component: a difference up to this counts as equal.
    static constexpr int kTolerance = 8;
    // Share of a signature's pixels that may differ between near-duplicates.
    static constexpr double kMaxDifferentFraction = 0.0001;
    static constexpr int kSignatureMaxSide = 512;

    static FrameSignature decodeFrameSignature(const QString& path, const QRect& cropRect, int maxSide,
                                               bool keepFullImage, const QSize& frameSize);
    static bool framesAreNearDuplicate(const QImage& a, const QImage& b, int tolerance, double maxDifferentFraction);
};

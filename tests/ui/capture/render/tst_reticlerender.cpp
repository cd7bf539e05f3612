#include "animationclockcontrol.h"
#include "probesetup.h"

#include <QImage>
#include <QObject>
#include <QTemporaryDir>
#include <QVector4D>

#include <QtQuickTest>

// Reads the pixels of an item's grab, alpha included, which the window grabs of the test case lose, and
// hands the test the stepping animation clock.
class ReticleProbe : public AnimationClockControl
{
    Q_OBJECT

public:
    using AnimationClockControl::AnimationClockControl;

    // The premultiplied red, green, blue and alpha (0..1) of a grab's pixel, or all -1 outside it.
    Q_INVOKABLE QVector4D rgba(const QVariant& grabbed, int x, int y) const
    {
        const QImage image = grabbed.value<QImage>().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!image.valid(x, y))
            return {-1, -1, -1, -1};
        const QRgb texel = image.pixel(x, y);
        return QVector4D(qRed(texel), qGreen(texel), qBlue(texel), qAlpha(texel)) / 255.0f;
    }
};

// A private settings folder, the UI modules from the resources and the probe.
using Setup = ProbeSetup<ReticleProbe>;

QUICK_TEST_MAIN_WITH_SETUP(reticles, Setup)
#include "tst_reticlerender.moc"

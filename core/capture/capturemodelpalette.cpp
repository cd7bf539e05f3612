/*
 * Creates the helpers that derive a colour palette and snap guides from the frames, and exposes
 * their results as lists. setUpFrameServices has to run first; until then the getters return empty
 * results. Changes of frame or screenshot drive the palette, while guides are computed on request
 * and announced by snapGuidesChanged.
 */
#include "capturemodel.h"

#include "capturepalette.h"
#include "logger.h"
#include "snapguidegenerator.h"

#include <QThreadPool>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("CaptureModel");

QVariantList toVariantList(const QList<int>& values)
{
    QVariantList list;
    for (int value : values)
        list.append(value);
    return list;
}

}

void CaptureModel::setUpFrameServices()
{
    // Signatures use at most a quarter of the machine so the editor stays responsive.
    m_signaturePool = new QThreadPool(this);
    // Integer division gives 0 below four threads, so the maximum keeps one worker; 16 threads
    // give 4.
    m_signaturePool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 4));

    // The palette pulls its input through these callbacks. The first answers -1 when there are no
    // frames, and the second must be asked only for an index that exists in m_frames.
    m_palette = new CapturePalette(
        [this] { return m_frames.isEmpty() ? -1 : m_currentFrameIndex; },
        [this](int frameIndex) {
            return CapturePalette::Source{resolveFramePath(frameIndex), getNativeSelectionMask(),
                                          m_frames.at(frameIndex).size};
        },
        this);
    connect(m_palette, &CapturePalette::paletteChanged, this, &CaptureModel::harmonizedPaletteChanged);
    connect(this, &CaptureModel::currentFrameChanged, m_palette, &CapturePalette::schedule);
    // A new screenshot can sit at the same frame index as the old one, so the earlier result is
    // invalidated before a new one is scheduled.
    connect(this, &CaptureModel::screenshotChanged, m_palette, [this] {
        m_palette->invalidate();
        m_palette->schedule();
    });

    m_snapGuideGenerator = new SnapGuideGenerator(this);
    connect(m_snapGuideGenerator, &SnapGuideGenerator::guidesGenerated, this, &CaptureModel::snapGuidesChanged);
}

QVariantList CaptureModel::harmonizedPalette() const
{
    return m_palette ? m_palette->palette() : QVariantList();
}

QVariantList CaptureModel::verticalSnapGuides() const
{
    if (!m_snapGuideGenerator || m_frames.isEmpty())
        return {};
    return toVariantList(m_snapGuideGenerator->verticalGuides(m_currentFrameIndex));
}

QVariantList CaptureModel::horizontalSnapGuides() const
{
    if (!m_snapGuideGenerator || m_frames.isEmpty())
        return {};
    return toVariantList(m_snapGuideGenerator->horizontalGuides(m_currentFrameIndex));
}

bool CaptureModel::hasSnapGuides() const
{
    return m_snapGuideGenerator && !m_frames.isEmpty() && m_snapGuideGenerator->hasGuides(m_currentFrameIndex);
}

void CaptureModel::regenerateSnapGuides()
{
    if (!m_snapGuideGenerator || m_frames.isEmpty()) {
        KLOG_DEBUG(kCategory, QStringLiteral("Cannot regenerate snap guides: no screenshot or generator"));
        return;
    }
    if (m_currentFrameIndex < 0 || m_currentFrameIndex >= m_frames.size()) {
        KLOG_WARN(kCategory, QStringLiteral("Invalid frame index for snap guide generation"));
        return;
    }
    if (!m_frames.at(m_currentFrameIndex).isValid()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot generate snap guides from invalid frame"));
        return;
    }
    // The index travels with the image because the getters look guides up by frame. The call is
    // asynchronous, so readers should wait for snapGuidesChanged.
    m_snapGuideGenerator->generateFromImageAsync(loadFrame(m_currentFrameIndex).toImage(), m_currentFrameIndex);
}

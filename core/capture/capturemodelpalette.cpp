#include "capturemodel.h"

#include "harmonizedpalette.h"
#include "logger.h"
#include "snapguidegenerator.h"

#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <new>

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
    m_signaturePool->setMaxThreadCount(std::max(1, QThread::idealThreadCount() / 4));

    m_paletteWatcher = new QFutureWatcher<QVariantList>(this);
    connect(m_paletteWatcher, &QFutureWatcherBase::finished, this, &CaptureModel::onPaletteExtracted);
    connect(this, &CaptureModel::currentFrameChanged, this, &CaptureModel::schedulePaletteExtraction);
    connect(this, &CaptureModel::screenshotChanged, this, [this] {
        m_paletteFrameIndex = -1;
        m_paletteValid = false;
        schedulePaletteExtraction();
    });

    m_snapGuideGenerator = new SnapGuideGenerator(this);
    connect(m_snapGuideGenerator, &SnapGuideGenerator::guidesGenerated, this, &CaptureModel::snapGuidesChanged);
}

QVariantList CaptureModel::harmonizedPalette() const
{
    return m_palette;
}

void CaptureModel::schedulePaletteExtraction()
{
    if (m_frames.isEmpty() || !m_paletteWatcher || m_currentFrameIndex < 0)
        return;
    if (m_paletteFrameIndex == m_currentFrameIndex && (m_paletteWatcher->isRunning() || m_paletteValid))
        return;
    if (m_paletteWatcher->isRunning()) {
        m_paletteRequestedFrame = m_currentFrameIndex;
        return;
    }

    m_paletteFrameIndex = m_currentFrameIndex;
    m_paletteRequestedFrame = -1;
    const QString path = resolveFramePath(m_currentFrameIndex);
    if (path.isEmpty())
        return;
    const QRect mask = getNativeSelectionMask();
    const QSize size = m_frames.at(m_currentFrameIndex).size;
    // A frame too large to decode gives no palette; nothing may escape the pool job.
    m_paletteWatcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), [path, mask, size] {
        try {
            return HarmonizedPalette::extractFromFile(path, mask, size);
        } catch (const std::bad_alloc&) {
            return QVariantList();
        }
    }));
}

void CaptureModel::onPaletteExtracted()
{
    const QVariantList palette = m_paletteWatcher->result();
    if (!palette.isEmpty()) {
        m_palette = palette;
        m_paletteValid = true;
        emit harmonizedPaletteChanged();
    }
    if (m_paletteRequestedFrame >= 0 && m_paletteRequestedFrame != m_paletteFrameIndex) {
        m_paletteFrameIndex = -1;
        schedulePaletteExtraction();
    }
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
    m_snapGuideGenerator->generateFromImageAsync(loadFrame(m_currentFrameIndex).toImage(), m_currentFrameIndex);
}

#include "windowmask.h"

#include <QRectF>

namespace {

// Long enough for a frame drawn at the latest shape to have reached the screen.
constexpr int kSettleMs = 50;

}

WindowMask::WindowMask(QObject* parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WindowMask::apply);
}

WindowMask::~WindowMask()
{
    release();
}

void WindowMask::setWindow(QWindow* window)
{
    if (m_window == window)
        return;
    release();
    m_window = window;
    apply();
    emit windowChanged();
}

void WindowMask::setRects(const QVariantList& rects)
{
    if (m_rects == rects)
        return;
    m_rects = rects;
    apply();
    emit rectsChanged();
}

void WindowMask::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    apply();
    emit activeChanged();
}

void WindowMask::setSharedFrames(int frames)
{
    frames = qMax(1, frames);
    if (m_sharedFrames == frames)
        return;
    m_sharedFrames = frames;
    m_recent.clear();
    apply();
    emit sharedFramesChanged();
}

QRegion WindowMask::regionOf(const QVariantList& rects)
{
    QRegion region;
    for (const QVariant& value : rects) {
        const QRect rect = value.toRectF().toAlignedRect();
        if (!rect.isEmpty())
            region += rect;
    }
    return region.isEmpty() ? QRegion(-1, -1, 1, 1) : region;
}

void WindowMask::apply()
{
    if (!m_active || !m_window) {
        release();
        return;
    }
    m_recent.append(regionOf(m_rects));
    while (m_recent.size() > m_sharedFrames)
        m_recent.removeFirst();
    QRegion shared = m_recent.constLast();
    bool settled = true;
    for (const QRegion& earlier : std::as_const(m_recent)) {
        shared &= earlier;
        settled = settled && earlier == m_recent.constLast();
    }
    m_window->setMask(shared.isEmpty() ? QRegion(-1, -1, 1, 1) : shared);
    m_masked = m_window;
    if (!settled)
        m_settle.start();
}

void WindowMask::release()
{
    m_settle.stop();
    m_recent.clear();
    if (m_masked)
        m_masked->setMask(QRegion());
    m_masked = nullptr;
}

/*
 * Masks the window with the intersection of its latest regions, and applies the newest again
 * through a timer until the older ones have dropped out of the history.
 */
#include "windowmask.h"

namespace {

// Long enough for a frame drawn at the latest shape to have reached the screen.
constexpr int kSettleMs = 50;

}

WindowMask::WindowMask(QObject* parent)
    : WindowRegion(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &WindowMask::update);
}

WindowMask::~WindowMask()
{
    releaseLimited();
}

void WindowMask::setSharedFrames(int frames)
{
    frames = qMax(1, frames);
    if (m_sharedFrames == frames)
        return;
    m_sharedFrames = frames;
    m_recent.clear();
    update();
    emit sharedFramesChanged();
}

void WindowMask::apply(QWindow* window)
{
    m_recent.append(regionOf(rects()));
    while (m_recent.size() > m_sharedFrames)
        m_recent.removeFirst();
    QRegion shared = m_recent.constLast();
    bool settled = true;
    for (const QRegion& earlier : std::as_const(m_recent)) {
        shared &= earlier;
        settled = settled && earlier == m_recent.constLast();
    }
    // Regions without overlap give an empty one, which setMask() would take as no mask.
    window->setMask(shared.isEmpty() ? QRegion(-1, -1, 1, 1) : shared);
    // With three shared frames, a change from A to B leaves A, A, B; two timer runs make it A, B,
    // B and then B, B, B, where it stops.
    if (!settled)
        m_settle.start();
}

void WindowMask::release(QWindow* window)
{
    m_settle.stop();
    // Otherwise the next activation would be cut by old shapes.
    m_recent.clear();
    if (window)
        window->setMask(QRegion());
}

/*
 * Works out the editor window's size from the content and the screen's usable area, then its
 * place, then the canvas zoom, and only then shows it. show() does all of this; fitUnshown() and
 * fitForShow() share its size and zoom helpers but leave position and visibility alone. The zoom
 * reaches the window as dynamic properties, and the viewport is set up by a queued call to a
 * method found on the window by name.
 */
#include "editorpresentation.h"

#include "logger.h"
#include "screenutils.h"
#include "windowgeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

const QString kCategory = QStringLiteral("WindowManager");
const QString kPlacementCategory = QStringLiteral("EditorPlacement");

constexpr int kMinimumWidth = 900;
constexpr int kMinimumHeight = 600;
constexpr double kMaximumScreenShare = 0.9;
constexpr double kContentGrowth = 1.3;

// Summed in 64 bits, so coordinates near the int limits cannot overflow.
QPoint centreOf(const QRect& rect)
{
    const qint64 x = (qint64(rect.left()) + rect.right()) / 2;
    const qint64 y = (qint64(rect.top()) + rect.bottom()) / 2;
    return {int(x), int(y)};
}

// Needs a size no larger than the available length, or the result could fall before start. With
// start 0, available 1920 and size 1300, position 900 becomes 620 and -50 becomes 0.
int clampInto(int position, int start, int available, int size)
{
    if (position < start)
        return start;
    return std::min(position, start + available - size);
}

// Raising and activating matter for an editor that is already visible, where show() alone would
// not bring it to the front.
void showAndActivate(QWindow* window)
{
    window->show();
    window->raise();
    window->requestActivate();
}

// The floor of 1 keeps both sides positive on a tiny or empty area.
QSize maximumSizeIn(const QRect& available)
{
    return {std::max(1, int(available.width() * kMaximumScreenShare)),
            std::max(1, int(available.height() * kMaximumScreenShare))};
}

QSize desiredSizeFor(const QSize& contentSize)
{
    return {int(contentSize.width() * kContentGrowth), int(contentSize.height() * kContentGrowth)};
}

// The maximum is applied last and wins over the minimum. With 1728x936 allowed, a desired 260x130
// gives 900x600 and 2600x1300 gives 1728x936; with only 720x450 allowed, the window falls below
// 900x600.
QSize windowSizeFor(const QSize& desired, const QSize& maximum)
{
    return {std::min(std::max(desired.width(), kMinimumWidth), maximum.width()),
            std::min(std::max(desired.height(), kMinimumHeight), maximum.height())};
}

// The canvas starts zoomed out to fit content that the largest window cannot hold at its own size.
void fitCanvas(QWindow* window, const QSize& contentSize, const QSize& size, const QSize& maximum)
{
    const QSize desired = desiredSizeFor(contentSize);
    const bool needsZoomAdjustment = desired.width() > maximum.width() || desired.height() > maximum.height();
    // Written in both cases, so a reused window does not keep an earlier true. optimalZoom is left
    // as it was when no adjustment is needed, so it counts only together with this flag.
    window->setProperty("needsZoomAdjustment", needsZoomAdjustment);
    if (needsZoomAdjustment) {
        // The tighter side decides. Content of 2000x1000 in a 1728x936 window gives min(1728/2600,
        // 936/1300), about 0.665. Empty content never gets here, as its desired size of 0 exceeds
        // no maximum, so nothing is divided by zero.
        const double zoom = std::min(size.width() / (contentSize.width() * kContentGrowth),
                                     size.height() / (contentSize.height() * kContentGrowth));
        window->setProperty("optimalZoom", zoom);
        KLOG_DEBUG(kCategory, QStringLiteral("Zoom adjustment needed. Optimal zoom: %1").arg(QString::number(zoom, 'g', 6)));
    }
}

// The screen of the place the window keeps or takes over; null when there is none.
QScreen* anchorScreen(const QWindow* window, const QRect& reference)
{
    if (!reference.isValid())
        return nullptr;
    // For a hidden window this is null when the old centre lies on no present screen, such as
    // after a monitor was unplugged.
    return window->isVisible() ? window->screen() : QGuiApplication::screenAt(centreOf(reference));
}

void requestViewportInitialization(QWindow* window)
{
    // True means only that the method was found and the call queued; it runs later, from the event
    // loop.
    if (QMetaObject::invokeMethod(window, "requestViewportInitialization", Qt::QueuedConnection))
        KLOG_DEBUG(kCategory, QStringLiteral("Successfully queued viewport initialization request"));
    else
        KLOG_WARN(kCategory, QStringLiteral("Failed to invoke requestViewportInitialization"));
}

}

namespace EditorPresentation {

void show(QWindow* window, const QSize& contentSize, const QRect& previousEditorGeometry,
          const BeforeFirstShow& beforeFirstShow)
{
    KLOG_INFO(kCategory, QStringLiteral("showEditorWindow called with content size: %1x%2")
                             .arg(contentSize.width())
                             .arg(contentSize.height()));
    if (window == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("Editor window is null"));
        return;
    }

    // Read before anything is shown, as it also decides further down whether beforeFirstShow runs.
    // A visible window is placed around its own geometry, and previousEditorGeometry is then
    // ignored.
    const bool wasVisible = window->isVisible();
    const QRect reference = wasVisible ? window->geometry() : previousEditorGeometry;
    QScreen* screen = anchorScreen(window, reference);
    // Noted before the fallback below, because a screen found through the cursor centres the
    // window instead.
    const bool anchored = screen != nullptr;
    if (screen == nullptr)
        screen = ScreenUtils::screenAtCursor();
    if (screen == nullptr) {
        KLOG_WARN(kCategory, QStringLiteral("No screen available"));
        showAndActivate(window);
        return;
    }

    const QRect available = screen->availableGeometry();
    const QSize maximum = maximumSizeIn(available);
    // Capped by the maximum, so on a small screen the minimum cannot exceed the size chosen below.
    window->setMinimumSize(QSize(std::min(maximum.width(), kMinimumWidth), std::min(maximum.height(), kMinimumHeight)));
    // The whole usable area rather than the 90 % share, which leaves the user room to enlarge the
    // window.
    window->setMaximumSize(available.size());

    const QSize desired = desiredSizeFor(contentSize);
    const QSize size = windowSizeFor(desired, maximum);
    KLOG_INFO(kCategory, QStringLiteral("Setting window size: %1x%2 (desired: %3x%4, max: %5x%6)")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(desired.width())
                             .arg(desired.height())
                             .arg(maximum.width())
                             .arg(maximum.height()));

    QPoint proposed;
    // Keeps the centre of the reference. One at 100,100 of 1000x700 and a new size of 1300x650
    // propose -50,125, which the clamping turns into 0,125 on an area starting at 0,0.
    if (anchored) {
        proposed = QPoint(reference.left() + reference.width() / 2 - size.width() / 2,
                          reference.top() + reference.height() / 2 - size.height() / 2);
    } else {
        proposed = QPoint(available.left() + (available.width() - size.width()) / 2,
                          available.top() + (available.height() - size.height()) / 2);
    }
    const int x = clampInto(proposed.x(), available.left(), available.width(), size.width());
    const int y = clampInto(proposed.y(), available.top(), available.height(), size.height());
    KLOG_INFO(kPlacementCategory, QStringLiteral("Previous %1,%2 %3x%4; requested %5,%6 %7x%8; screen %9 DPR %10")
                                      .arg(reference.left())
                                      .arg(reference.top())
                                      .arg(reference.width())
                                      .arg(reference.height())
                                      .arg(x)
                                      .arg(y)
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(screen->name(), QString::number(screen->devicePixelRatio())));
    WindowGeometry::instance()->place(window, QRect(QPoint(x, y), size));

    fitCanvas(window, contentSize, size, maximum);

    if (!wasVisible && beforeFirstShow)
        beforeFirstShow(window);
    showAndActivate(window);

    // Read one event loop turn later, as the window manager may move or resize the window after
    // the request. With the window as context, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, window, [window] {
        const QRect settled = window->geometry();
        KLOG_INFO(kPlacementCategory, QStringLiteral("Settled %1,%2 %3x%4; frame %5,%6; DPR %7")
                                          .arg(settled.left())
                                          .arg(settled.top())
                                          .arg(settled.width())
                                          .arg(settled.height())
                                          .arg(window->framePosition().x())
                                          .arg(window->framePosition().y())
                                          .arg(QString::number(window->devicePixelRatio())));
    });
    requestViewportInitialization(window);
}

void fitUnshown(QWindow* window, const QSize& contentSize, const QScreen* screen)
{
    if (window == nullptr || screen == nullptr)
        return;
    const QSize maximum = maximumSizeIn(screen->availableGeometry());
    const QSize size = windowSizeFor(desiredSizeFor(contentSize), maximum);
    window->resize(size);
    fitCanvas(window, contentSize, size, maximum);
    requestViewportInitialization(window);
}

void fitForShow(QWindow* window, const QSize& contentSize, const QRect& previousEditorGeometry)
{
    if (window == nullptr)
        return;
    const QScreen* screen = anchorScreen(window, previousEditorGeometry);
    // When the cursor has no screen either, fitUnshown() gets null and does nothing.
    fitUnshown(window, contentSize, screen ? screen : ScreenUtils::screenAtCursor());
}

void close(QWindow* window)
{
    if (window == nullptr)
        return;
    // Without a native window QWindow::close() would return without sending a close event, and the
    // closing handler would not run.
    if (window->handle() == nullptr)
        window->create();
    window->close();
}

}

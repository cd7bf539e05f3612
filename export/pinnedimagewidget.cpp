/*
 * Builds a small frameless window from an image's device-pixel size, shrinks it to fit the screen
 * and lays a QML overlay over it. Clicks and window drags arrive from the overlay as signals wired
 * to slots, while edge resizing runs through the widget's own mouse events. In a resize the width
 * is settled first and the height follows from the aspect ratio fixed at construction. The base
 * size, also set there, is what 100 percent means. The lock flag is checked on the resize and drag
 * paths, and closing the window deletes it.
 */
#include "pinnedimagewidget.h"

#include "exportmanager.h"
#include "logger.h"
#include "pinnedimagecontrolsnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWidget>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kCategory = QStringLiteral("PinnedImageWidget");
// Width of the strip along each side that handleAt treats as an edge. In a window 200 wide, x from
// 0 to 7 is left and x from 193 to 199 is right.
constexpr int kEdgeBand = 8;
constexpr int kMinimumWidth = 40;
// Applies in resizeTo only; dragging an edge is held to the minimum width alone.
constexpr int kMinimumScaledHeight = 120;

int roundedCoordinate(double value)
{
    // Clamping comes before the cast because converting a double outside the range of int is
    // undefined. Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(value);
    return int(std::clamp(rounded, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

QPoint roundedPoint(const QPointF& point)
{
    return {roundedCoordinate(point.x()), roundedCoordinate(point.y())};
}

QString number(double value)
{
    // Gives the fewest digits that still read back as the same double, so a ratio of 1.25 is
    // logged as 1.25.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Only files of the pin folder belong to a pinned window; any other path it was given is the user's.
bool isPinFile(const QString& path)
{
    const QFileInfo file(path);
    // canonicalPath resolves symbolic links, so the folder matches however it was spelled. It is
    // empty for a folder that does not exist, hence the check below: two missing folders would
    // otherwise compare equal. A file in a subfolder does not match.
    const QString folder = QDir(ExportManager::pinTempDirPath()).canonicalPath();
    return !folder.isEmpty() && file.exists() && QDir(file.absolutePath()).canonicalPath() == folder;
}

}

PinnedImageWidget::PinnedImageWidget(const QString& imagePath, int width, int height, QWidget* parent)
    : QWidget(parent)
    , m_imagePath(imagePath)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    m_devicePixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    // A 3000 x 2000 image at a ratio of 2 becomes 1500 x 1000. The floor of 1 keeps the division
    // for the aspect ratio away from zero.
    const int logicalWidth = std::max(int(width / m_devicePixelRatio), 1);
    const int logicalHeight = std::max(int(height / m_devicePixelRatio), 1);
    m_aspectRatio = double(logicalWidth) / double(logicalHeight);
    KLOG_DEBUG(kCategory, QStringLiteral("Device pixels: %1x%2, DPR: %3, Logical: %4x%5")
                              .arg(width)
                              .arg(height)
                              .arg(number(m_devicePixelRatio))
                              .arg(logicalWidth)
                              .arg(logicalHeight));

    m_baseSize = QSize(logicalWidth, logicalHeight);
    if (screen) {
        const QRect available = screen->availableGeometry();
        const int maxWidth = int(available.width() * 0.8);
        const int maxHeight = int(available.height() * 0.8);
        if (logicalWidth > maxWidth || logicalHeight > maxHeight) {
            // The tighter side decides, so both fit. With 1920 x 1080 available the limits are
            // 1536 x 864; a 3072 x 1600 image gives factors 0.5 and 0.54, takes 0.5 and becomes
            // 1536 x 800. The shrunk size then counts as 100 percent.
            const double factor = std::min(double(maxWidth) / logicalWidth, double(maxHeight) / logicalHeight);
            m_baseSize = QSize(int(logicalWidth * factor), int(logicalHeight * factor));
            KLOG_DEBUG(kCategory, QStringLiteral("Scaled down to fit 80%% of screen: %1x%2")
                                      .arg(m_baseSize.width())
                                      .arg(m_baseSize.height()));
        }
    }

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(tr("Kestrelio Pinned Image"));
    setAttribute(Qt::WA_TranslucentBackground);
    // close() destroys the object, so it must be created with new, and a plain pointer to it must
    // not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // The size is fixed so that the user can't resize the window outside this class's handling;
    // later size changes call setFixedSize again.
    setFixedSize(m_baseSize);
    setAttribute(Qt::WA_MouseTracking);

    // A failed load does not stop construction. The result is kept for isOverlayLoaded, which the
    // creator has to ask.
    m_overlayLoaded = setupQmlOverlay();
    if (!m_overlayLoaded)
        KLOG_ERROR(kCategory, QStringLiteral("QML overlay failed to load - widget will not be shown"));

    // width() and height() already return the base size here because setFixedSize ran earlier.
    // Without a screen the window keeps its default position.
    if (screen) {
        const QRect available = screen->availableGeometry();
        move(available.left() + (available.width() - this->width()) / 2,
             available.top() + (available.height() - this->height()) / 2);
    }
    KLOG_INFO(kCategory, QStringLiteral("Created pinned widget: %1x%2 (logical)").arg(this->width()).arg(this->height()));
}

PinnedImageWidget::~PinnedImageWidget()
{
    // The image goes with the window only when it lies in the pin folder. A failed removal is
    // logged and the file stays.
    if (!m_imagePath.isEmpty() && isPinFile(m_imagePath)) {
        if (QFile::remove(m_imagePath))
            KLOG_INFO(kCategory, QStringLiteral("Removed temporary file: %1").arg(m_imagePath));
        else
            KLOG_WARN(kCategory, QStringLiteral("Failed to remove temporary file: %1").arg(m_imagePath));
    }
    KLOG_DEBUG(kCategory, QStringLiteral("Widget destroyed"));
}

// Returns true only when the source loaded, a root object exists and every signal is connected.
// The steps depend on their order: engine and context first, then the source, then the connections
// to the root it created.
bool PinnedImageWidget::setupQmlOverlay()
{
    m_quickWidget = new QQuickWidget(this);
    // The root item follows the size of this widget, so fitOverlay only has to set the widget's
    // geometry.
    m_quickWidget->setResizeMode(QQuickWidget::SizeRootObjectToView);
    m_quickWidget->setAttribute(Qt::WA_AlwaysStackOnTop);
    m_quickWidget->setAttribute(Qt::WA_TranslucentBackground);
    // The default clear colour is opaque and would hide the desktop wherever the overlay draws
    // nothing.
    m_quickWidget->setClearColor(Qt::transparent);

    QQmlEngine* engine = m_quickWidget->engine();
    if (!engine) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to get QQuickWidget engine"));
        return false;
    }
    QQmlContext* context = m_quickWidget->rootContext();
    if (!context) {
        KLOG_ERROR(kCategory, QStringLiteral("Failed to get QQuickWidget root context"));
        return false;
    }
    KLOG_DEBUG(kCategory, QStringLiteral("QQuickWidget engine and context initialized"));

    engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Set before the source is loaded, because bindings in the QML that use pinnedWidget are
    // evaluated while it loads.
    context->setContextProperty(QStringLiteral("pinnedWidget"), this);
    m_quickWidget->setSource(PinnedImageControls::url);

    if (m_quickWidget->status() == QQuickWidget::Error) {
        KLOG_ERROR(kCategory, QStringLiteral("QML loading failed - checking errors:"));
        for (const QQmlError& error : m_quickWidget->errors()) {
            QString line = QStringLiteral("QML Error: %1 (line %2, column %3)")
                               .arg(error.description())
                               .arg(error.line())
                               .arg(error.column());
            if (!error.url().isEmpty())
                line += QStringLiteral(" in %1").arg(error.url().toString());
            KLOG_ERROR(kCategory, line);
            if (error.description().contains(QLatin1String("singleton"), Qt::CaseInsensitive))
                KLOG_ERROR(kCategory,
                           QStringLiteral("Singleton initialization failed - this may indicate an engine configuration issue"));
        }
        return false;
    }
    if (m_quickWidget->status() == QQuickWidget::Ready)
        KLOG_DEBUG(kCategory, QStringLiteral("QML overlay loaded successfully"));

    // A source that is still loading has no root object either, so it also ends here as a failure.
    QQuickItem* root = m_quickWidget->rootObject();
    if (!root) {
        KLOG_WARN(kCategory, QStringLiteral("QML root object is null - controls may not work"));
        return false;
    }
    if (!connectOverlaySignals(root))
        return false;
    KLOG_DEBUG(kCategory, QStringLiteral("QML signals connected successfully"));
    fitOverlay();
    return true;
}

bool PinnedImageWidget::connectOverlaySignals(QObject* root)
{
    // The root's type is known only at run time, so signals and slots are matched by text and a
    // wrong signature shows up as a failed connection, not as a build error. The chain stops at
    // the first failure and leaves the later signals unconnected.
    const bool connected = connect(root, PinnedImageControls::copyClicked, this, SLOT(copyToClipboard()))
        && connect(root, PinnedImageControls::dragClicked, this, SLOT(startDrag()))
        && connect(root, PinnedImageControls::lockClicked, this, SLOT(toggleLock()))
        && connect(root, PinnedImageControls::closeClicked, this, SLOT(close()))
        && connect(root, PinnedImageControls::dragWindowStart, this, SLOT(onDragWindowStart(int,int)))
        && connect(root, PinnedImageControls::dragWindowMove, this, SLOT(onDragWindowMove(int,int)))
        && connect(root, PinnedImageControls::dragWindowEnd, this, SLOT(onDragWindowEnd()));
    return connected;
}

void PinnedImageWidget::fitOverlay()
{
    // No layout manages the overlay, so it keeps covering the window only if this runs after each
    // change of size. Before the overlay is created there is nothing to fit.
    if (m_quickWidget)
        m_quickWidget->setGeometry(0, 0, width(), height());
}

int PinnedImageWidget::scalePercent() const
{
    // Shrinking to the screen can truncate the width of a very narrow image to 0: 1 x 5000 shrunk
    // to a height of 800 has a factor of 0.16. The division below must not see that.
    if (m_baseSize.width() <= 0)
        return 100;
    return int(std::lround(width() * 100.0 / m_baseSize.width()));
}

void PinnedImageWidget::setScalePercent(int percent)
{
    if (m_isLocked)
        return;
    // The percentage refers to the base size, not the current one: 150 with a base width of 800
    // asks for 1200. The limits in resizeTo may settle on another size, which scalePercent then
    // reports.
    resizeTo(percent * m_baseSize.width() / 100);
}

// Sets the width and derives the height, leaving the top left corner where it is. Minimums are
// applied first and the screen limits last, so the screen wins when they conflict.
void PinnedImageWidget::resizeTo(int width)
{
    if (m_isLocked)
        return;
    int w = std::max(width, kMinimumWidth);
    int h = int(w / m_aspectRatio);
    // When the height falls short, the width is recomputed from it to keep the ratio. At a ratio
    // of 2, a width of 100 gives a height of 50, which becomes 240 x 120.
    if (h < kMinimumScaledHeight) {
        h = kMinimumScaledHeight;
        w = std::max(int(m_aspectRatio * kMinimumScaledHeight), kMinimumWidth);
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize available = screen->availableGeometry().size();
        // The height is checked after the width has been cut, as it may still be too large. On
        // 1920 x 1080 at a ratio of 1.5, a width of 3000 becomes 1920 x 1280 and then 1620 x 1080.
        if (w > available.width()) {
            w = available.width();
            h = int(available.width() / m_aspectRatio);
        }
        if (h > available.height()) {
            h = available.height();
            w = int(available.height() * m_aspectRatio);
        }
    }
    setFixedSize(w, h);
    // Done here as well as in resizeEvent, because a hidden window receives its resize event only
    // when it is about to be shown.
    fitOverlay();
    emit scalePercentChanged();
    update();
}

void PinnedImageWidget::moveBeside(const QRect& avoided)
{
    // No screen contains the centre when the rectangle lies in a gap between screens or outside
    // them. The current size is used, so a resize afterwards can bring an overlap back.
    QScreen* screen = QGuiApplication::screenAt(avoided.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        move(placeBeside(size(), avoided, screen->availableGeometry()));
}

QPoint PinnedImageWidget::placeBeside(const QSize& size, const QRect& avoided, const QRect& available)
{
    constexpr int kGap = 16;
    const int middleX = avoided.center().x() - size.width() / 2;
    const int middleY = avoided.center().y() - size.height() / 2;
    // QRect's right() and bottom() are the last pixels inside, hence the + 1. For an avoided
    // rectangle at 100, 100 of 200 x 200, right() is 299 and the first candidate starts at x 316.
    const QPoint candidates[] = {{avoided.right() + 1 + kGap, middleY},
                                 {avoided.left() - kGap - size.width(), middleY},
                                 {middleX, avoided.bottom() + 1 + kGap},
                                 {middleX, avoided.top() - kGap - size.height()}};
    QPoint best = available.topLeft();
    qint64 leastCover = std::numeric_limits<qint64>::max();
    for (const QPoint& candidate : candidates) {
        // Pulls the candidate into the available area. For a window larger than the area the upper
        // bound would drop below the lower one, which std::clamp does not allow; the inner max
        // then pins the window to the left or top.
        const QPoint inside(std::clamp(candidate.x(), available.left(),
                                       std::max(available.left(), available.right() + 1 - size.width())),
                            std::clamp(candidate.y(), available.top(),
                                       std::max(available.top(), available.bottom() + 1 - size.height())));
        // Measured after the clamp, since pulling a candidate inside can push it back over the
        // avoided rectangle. No overlap gives an area of 0.
        const QRect cover = QRect(inside, size).intersected(avoided);
        const qint64 area = qint64(cover.width()) * cover.height();
        // Strictly less, so the earlier candidate wins a tie.
        if (area < leastCover) {
            leastCover = area;
            best = inside;
        }
    }
    return best;
}

PinnedImageWidget::ResizeHandle PinnedImageWidget::handleAt(const QPoint& position, const QSize& size)
{
    const int x = position.x();
    const int y = position.y();
    const bool top = y < kEdgeBand;
    const bool bottom = y > size.height() - kEdgeBand;
    const bool left = x < kEdgeBand;
    const bool right = x > size.width() - kEdgeBand;
    // Corners are tested before edges because a point in a corner also lies in both edge bands.
    if (top && left)
        return ResizeHandle::TopLeft;
    if (top && right)
        return ResizeHandle::TopRight;
    if (bottom && left)
        return ResizeHandle::BottomLeft;
    if (bottom && right)
        return ResizeHandle::BottomRight;
    if (top)
        return ResizeHandle::Top;
    if (bottom)
        return ResizeHandle::Bottom;
    if (left)
        return ResizeHandle::Left;
    if (right)
        return ResizeHandle::Right;
    return ResizeHandle::None;
}

void PinnedImageWidget::updateCursorForHandle(ResizeHandle handle)
{
    switch (handle) {
    case ResizeHandle::Top:
    case ResizeHandle::Bottom:
        setCursor(Qt::SizeVerCursor);
        break;
    case ResizeHandle::Right:
    case ResizeHandle::Left:
        setCursor(Qt::SizeHorCursor);
        break;
    case ResizeHandle::TopLeft:
    case ResizeHandle::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case ResizeHandle::TopRight:
    case ResizeHandle::BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case ResizeHandle::None:
        // The open hand shows that the image can be dragged to move the window, which a lock
        // prevents.
        setCursor(m_isLocked ? Qt::ArrowCursor : Qt::OpenHandCursor);
        break;
    }
}

// Works from the geometry at the press and the whole distance moved since, not from the previous
// step, so rounding does not add up and returning the pointer to its start restores the start
// size.
QRect PinnedImageWidget::calculateNewGeometry(ResizeHandle handle, const QPoint& delta) const
{
    const int left = m_resizeStartGeometry.left();
    const int top = m_resizeStartGeometry.top();
    const int startWidth = m_resizeStartGeometry.width();
    const int startHeight = m_resizeStartGeometry.height();
    const double ratio = m_aspectRatio;
    const int dx = delta.x();
    const int dy = delta.y();
    // For a corner, the axis with the longer travel decides, and a tie goes to the vertical one.
    // Vertical travel is turned into width through the ratio: 40 down at 1.5 counts as 60 wider.
    const bool vertical = std::abs(dx) <= std::abs(dy);
    const int verticalWidth = int(dy * ratio);
    const int larger = vertical ? verticalWidth : dx;

    int candidate = startWidth;
    switch (handle) {
    case ResizeHandle::Top:
        candidate = startWidth - verticalWidth;
        break;
    case ResizeHandle::Bottom:
        candidate = startWidth + verticalWidth;
        break;
    case ResizeHandle::Right:
        candidate = startWidth + dx;
        break;
    case ResizeHandle::Left:
        candidate = startWidth - dx;
        break;
    case ResizeHandle::TopLeft:
        candidate = startWidth - larger;
        break;
    // At this corner and at the bottom left one, growing means opposite signs on the two axes, so
    // the shared value can't be used. With dx 30, dy -60 and a ratio of 1.5, the width grows by
    // 90.
    case ResizeHandle::TopRight:
        candidate = vertical ? startWidth - verticalWidth : startWidth + dx;
        break;
    case ResizeHandle::BottomLeft:
        candidate = vertical ? startWidth + verticalWidth : startWidth - dx;
        break;
    case ResizeHandle::BottomRight:
        candidate = startWidth + larger;
        break;
    case ResizeHandle::None:
        break;
    }
    // The limit must be applied before the position is worked out; otherwise the anchored edge
    // would drift once the minimum is reached.
    const int w = std::max(candidate, kMinimumWidth);
    const int h = std::max(int(w / ratio), 1);

    int x = left;
    int y = top;
    // The opposite edge or corner stays put, and a single edge spreads the other dimension evenly
    // to both sides. Pulling the top of a 300 x 200 window at 100, 100 up by 40 gives 360 x 240 at
    // 70, 60, with the bottom still at 300.
    switch (handle) {
    case ResizeHandle::Top:
        x = left - (w - startWidth) / 2;
        y = top + startHeight - h;
        break;
    case ResizeHandle::Bottom:
        x = left - (w - startWidth) / 2;
        break;
    case ResizeHandle::Right:
        y = top - (h - startHeight) / 2;
        break;
    case ResizeHandle::Left:
        x = left + startWidth - w;
        y = top - (h - startHeight) / 2;
        break;
    case ResizeHandle::TopLeft:
        x = left + startWidth - w;
        y = top + startHeight - h;
        break;
    case ResizeHandle::TopRight:
        y = top + startHeight - h;
        break;
    case ResizeHandle::BottomLeft:
        x = left + startWidth - w;
        break;
    case ResizeHandle::BottomRight:
    case ResizeHandle::None:
        break;
    }
    return {x, y, w, h};
}

void PinnedImageWidget::mousePressEvent(QMouseEvent* event)
{
    if (m_isLocked || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const ResizeHandle handle = handleAt(roundedPoint(event->position()), size());
    if (handle == ResizeHandle::None) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_activeHandle = handle;
    // Kept in global coordinates, because the window moves under the pointer during a resize and
    // local ones would shift with it.
    m_resizeStartGlobalPos = roundedPoint(event->globalPosition());
    m_resizeStartGeometry = geometry();
    // Keeps moves and the release coming here when the pointer leaves the window;
    // mouseReleaseEvent gives the grab back.
    grabMouse();
    event->accept();
}

void PinnedImageWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_isLocked) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_activeHandle != ResizeHandle::None) {
        const QRect target =
            calculateNewGeometry(m_activeHandle, roundedPoint(event->globalPosition()) - m_resizeStartGlobalPos);
        setFixedSize(target.size());
        move(target.topLeft());
        fitOverlay();
        emit scalePercentChanged();
        event->accept();
        return;
    }
    updateCursorForHandle(handleAt(roundedPoint(event->position()), size()));
    QWidget::mouseMoveEvent(event);
}

void PinnedImageWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_activeHandle == ResizeHandle::None) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_activeHandle = ResizeHandle::None;
    releaseMouse();
    const QPoint position = roundedPoint(event->position());
    updateCursorForHandle(handleAt(position, size()));
    // leaveEvent ignores the pointer leaving during a resize, so the controls are hidden here if
    // it ended outside.
    if (!rect().contains(position)) {
        m_showControls = false;
        emit showControlsChanged();
    }
    event->accept();
}

void PinnedImageWidget::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_showControls = true;
    emit showControlsChanged();
}

void PinnedImageWidget::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // The pointer may run ahead of the edge it pulls, and hiding the controls then would make them
    // flicker.
    if (m_activeHandle != ResizeHandle::None)
        return;
    m_showControls = false;
    emit showControlsChanged();
}

// The window paints nothing itself and stays transparent; the overlay can reach the image through
// imageSource.
void PinnedImageWidget::paintEvent(QPaintEvent*)
{
}

void PinnedImageWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitOverlay();
    emit scalePercentChanged();
}

void PinnedImageWidget::toggleLock()
{
    // The lock stops resizing, scaling and dragging the window; copying, dragging the image out
    // and closing still work.
    m_isLocked = !m_isLocked;
    emit isLockedChanged();
    update();
}

void PinnedImageWidget::copyToClipboard()
{
    ExportManager manager;
    manager.copyImageFile(m_imagePath);
}

void PinnedImageWidget::startDrag()
{
    // On the heap and without a parent, so it outlives this call and the window. It deletes itself
    // on either signal, and both are connected before the drag starts so that one emitted during
    // the call is not missed.
    auto* manager = new ExportManager;
    connect(manager, &ExportManager::dragCompleted, manager, &QObject::deleteLater);
    connect(manager, &ExportManager::exportFailed, manager, &QObject::deleteLater);
    // From this window, not the focus window: over another application there may be none.
    manager->dragImageFile(m_imagePath, windowHandle());
}

QPoint PinnedImageWidget::overlayToGlobal(int mouseX, int mouseY) const
{
    // The overlay sits at 0, 0 and fills the window, so its coordinates are also the window's.
    return mapToGlobal(QPoint(mouseX, mouseY));
}

void PinnedImageWidget::onDragWindowStart(int mouseX, int mouseY)
{
    if (m_isLocked)
        return;
    m_isDraggingWindow = true;
    m_dragLastGlobalPos = overlayToGlobal(mouseX, mouseY);
}

void PinnedImageWidget::onDragWindowMove(int mouseX, int mouseY)
{
    if (!m_isDraggingWindow || m_isLocked)
        return;
    const QPoint position = overlayToGlobal(mouseX, mouseY);
    // Adds the pointer's travel since the last event: from 500, 300 to 510, 305 moves a window at
    // 100, 100 to 110, 105.
    move(pos() + position - m_dragLastGlobalPos);
    m_dragLastGlobalPos = position;
}

void PinnedImageWidget::onDragWindowEnd()
{
    // Not subject to the lock, so a lock set in mid-drag leaves no drag to resume after unlocking.
    m_isDraggingWindow = false;
}

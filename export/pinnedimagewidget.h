#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

class QQuickWidget;

// A floating, frameless, always-on-top window of one image file, with the declarative controls overlay
// drawn over it. The user moves it by dragging the image and resizes it by its edges, always keeping
// the aspect ratio. The window owns the file and removes it when it is destroyed.
class PinnedImageWidget : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int scalePercent READ scalePercent NOTIFY scalePercentChanged)
    Q_PROPERTY(bool isLocked READ isLocked NOTIFY isLockedChanged)
    Q_PROPERTY(bool showControls READ showControls NOTIFY showControlsChanged)
    Q_PROPERTY(QUrl imageSource READ imageSource CONSTANT)

public:
    enum class ResizeHandle { None = 0, Top, Bottom, Right, Left, TopLeft, TopRight, BottomLeft, BottomRight };
    Q_ENUM(ResizeHandle)

    // The size is the image's in device pixels; the window is set up and placed but not shown.
    PinnedImageWidget(const QString& imagePath, int width, int height, QWidget* parent = nullptr);
    ~PinnedImageWidget() override;

    bool isOverlayLoaded() const { return m_overlayLoaded; }
    int scalePercent() const;
    bool isLocked() const { return m_isLocked; }
    bool showControls() const { return m_showControls; }
    QUrl imageSource() const { return QUrl::fromLocalFile(m_imagePath); }

    void resizeTo(int width);
    // Moves the window onto the screen under the middle of the rectangle, beside it rather than over it.
    void moveBeside(const QRect& avoided);

    // Where a window of that size goes in the available area to cover as little of the avoided rectangle
    // as it can: right of it, left of it, below or above it, in that order among equals.
    static QPoint placeBeside(const QSize& size, const QRect& avoided, const QRect& available);

    // The edge or corner under a point in window coordinates of a window of that size.
    static ResizeHandle handleAt(const QPoint& position, const QSize& size);

signals:
    void scalePercentChanged();
    void isLockedChanged();
    void showControlsChanged();

public slots:
    void toggleLock();
    void setScalePercent(int percent);
    void copyToClipboard();
    void startDrag();
    void onDragWindowStart(int mouseX, int mouseY);
    void onDragWindowMove(int mouseX, int mouseY);
    void onDragWindowEnd();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool setupQmlOverlay();
    bool connectOverlaySignals(QObject* root);
    void fitOverlay();
    void updateCursorForHandle(ResizeHandle handle);
    QRect calculateNewGeometry(ResizeHandle handle, const QPoint& delta) const;
    QPoint overlayToGlobal(int mouseX, int mouseY) const;

    QString m_imagePath;
    QSize m_baseSize;
    double m_aspectRatio = 1.0;
    double m_devicePixelRatio = 1.0;
    bool m_isLocked = false;
    bool m_showControls = false;
    bool m_isDraggingWindow = false;
    QPoint m_dragLastGlobalPos;
    ResizeHandle m_activeHandle = ResizeHandle::None;
    QPoint m_resizeStartGlobalPos;
    QRect m_resizeStartGeometry;
    QQuickWidget* m_quickWidget = nullptr;
    bool m_overlayLoaded = false;
};

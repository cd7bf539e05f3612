#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>

#include <memory>

class CaptureModel;
class LiveFrameUploader;

// The desktop under the capture overlay where no compositing manager lets it show through: the capture's
// newest frame (or the still taken before the window mapped), opaque and pixel for pixel. Each frame goes
// into the same texture at the next sync; a frame that arrives before then replaces the one waiting, so
// frames never queue. The texture stays across hides. It draws while active and its window is shown, and
// then asks the capture to keep grabbing for it; it sees the window shown before the show's first frame. A
// frame taken before the window has drawn since it was shown (while it is hidden, or shown and not yet
// drawn) is uploaded at once, ahead of the window's next frame.
class CaptureLiveBackdrop : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject* captureModel READ captureModel WRITE setCaptureModel NOTIFY captureModelChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    // Whether the item draws a frame of the desktop in the window's next frame.
    Q_PROPERTY(bool showsFrame READ showsFrame NOTIFY showsFrameChanged)

public:
    explicit CaptureLiveBackdrop(QQuickItem* parent = nullptr);
    ~CaptureLiveBackdrop() override;

    QObject* captureModel() const;
    void setCaptureModel(QObject* model);
    bool isActive() const;
    void setActive(bool active);
    bool showsFrame() const;
    // Whether frames taken before the window's first frame since it was shown are uploaded ahead of it.
    bool uploadsAhead() const;

signals:
    void captureModelChanged();
    void activeChanged();
    void showsFrameChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void takeFrame();
    void setShowsFrame(bool shows);
    bool isShown() const;
    void followWhetherShown();
    void tellModelWhetherWanted(bool wanted);
    void followWindow(QQuickWindow* window);
    void makeUploader();

    QPointer<CaptureModel> m_model;
    bool m_active = false;
    bool m_windowVisible = false;
    bool m_showsFrame = false;
    QImage m_frame;
    bool m_frameChanged = false;
    // Frames taken before the window's first frame since it was shown are uploaded at once, not in it.
    std::shared_ptr<LiveFrameUploader> m_uploader;
    // A window kept mapped while hidden is exposed before it shows: what tells is a frame drawn since.
    bool m_drawnSinceShown = false;
    QMetaObject::Connection m_initialized;
    QMetaObject::Connection m_invalidated;
    QMetaObject::Connection m_visibility;
    QMetaObject::Connection m_swapped;
};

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
// frames never queue. The texture stays across hides. While active it asks the capture to keep grabbing
// for it. A frame taken while the window is hidden is uploaded at once, ahead of the window's first frame.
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
    // Whether frames taken while the window is hidden are uploaded ahead of its first frame.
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
    void tellModelWhetherWanted(bool wanted);
    void followWindow(QQuickWindow* window);
    void makeUploader();

    QPointer<CaptureModel> m_model;
    bool m_active = false;
    bool m_showsFrame = false;
    QImage m_frame;
    bool m_frameChanged = false;
    // Frames taken while the window is hidden are uploaded at once, not in its first frame.
    std::shared_ptr<LiveFrameUploader> m_uploader;
    QMetaObject::Connection m_initialized;
    QMetaObject::Connection m_invalidated;
};

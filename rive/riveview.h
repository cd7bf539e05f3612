#pragma once

#include "riveartboard.h"
#include "riveurlfetch.h"
#include "rivestatemachine.h"
#include "riveviewmodelinstance.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QNetworkAccessManager;
class RiveAssetPrefetch;
class RiveDownload;
class RiveFile;
class RiveRenderBackend;

namespace riv {
class LinearAnimationInstance;
}

// Shows one artboard of a .riv file: it plays a state machine or a timeline of it, binds a view-model instance for
// the UI to read and write, forwards pointer and key input to it, and draws it into a texture of the scene graph.
// A file from the web is fetched on the GUI thread, a local one read on a worker thread, which then fetches what its
// import takes from the network; importing, building, advancing and drawing happen on the render thread while the
// scene graph synchronises. A settled view (nothing moves) requests no frames until something changes.
class RiveView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString artboard READ artboard WRITE setArtboard NOTIFY artboardChanged)
    Q_PROPERTY(QString stateMachineName READ stateMachineName WRITE setStateMachineName NOTIFY stateMachineNameChanged)
    Q_PROPERTY(PlaybackMode playbackMode READ playbackMode WRITE setPlaybackMode NOTIFY playbackModeChanged)
    Q_PROPERTY(QString animationName READ animationName WRITE setAnimationName NOTIFY animationNameChanged)
    Q_PROPERTY(QStringList animationNames READ animationNames NOTIFY animationNamesChanged)
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY currentFrameChanged)
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    Q_PROPERTY(int fps READ fps NOTIFY fpsChanged)
    Q_PROPERTY(Fit fit READ fit WRITE setFit NOTIFY fitChanged)
    Q_PROPERTY(bool playing READ playing WRITE setPlaying NOTIFY playingChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    Q_PROPERTY(bool inputForwarding READ inputForwarding WRITE setInputForwarding NOTIFY inputForwardingChanged)
    Q_PROPERTY(QStringList artboardNames READ artboardNames NOTIFY artboardNamesChanged)
    Q_PROPERTY(QStringList stateMachineNames READ stateMachineNames NOTIFY stateMachineNamesChanged)
    Q_PROPERTY(QStringList viewModelNames READ viewModelNames NOTIFY viewModelNamesChanged)
    Q_PROPERTY(QString viewModelName READ viewModelName WRITE setViewModelName NOTIFY viewModelNameChanged)
    Q_PROPERTY(QString viewModelInstanceName READ viewModelInstanceName WRITE setViewModelInstanceName
                   NOTIFY viewModelInstanceNameChanged)
    Q_PROPERTY(bool autoBindViewModel READ autoBindViewModel WRITE setAutoBindViewModel NOTIFY autoBindViewModelChanged)
    Q_PROPERTY(RiveViewModelInstance *viewModel READ viewModel NOTIFY viewModelChanged)
    Q_PROPERTY(RiveStateMachine *stateMachine READ stateMachine NOTIFY stateMachineChanged)
    Q_PROPERTY(QSizeF layoutSize READ layoutSize WRITE setLayoutSize NOTIFY layoutSizeChanged)
    Q_PROPERTY(Alignment alignment READ alignment WRITE setAlignment NOTIFY alignmentChanged)

public:
    enum class PlaybackMode { Auto = 0, StateMachine = 1, Animation = 2 };
    Q_ENUM(PlaybackMode)
    enum class Fit { Fill = 0, Contain = 1, Cover = 2, FitWidth = 3, FitHeight = 4, None = 5, ScaleDown = 6, Layout = 7 };
    Q_ENUM(Fit)
    enum class Alignment {
        TopLeft = 0,
        TopCenter = 1,
        TopRight = 2,
        CenterLeft = 3,
        Center = 4,
        CenterRight = 5,
        BottomLeft = 6,
        BottomCenter = 7,
        BottomRight = 8
    };
    Q_ENUM(Alignment)

    explicit RiveView(QQuickItem *parent = nullptr);
    ~RiveView() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QString artboard() const { return m_artboard; }
    void setArtboard(const QString &artboard);
    QString stateMachineName() const { return m_stateMachineName; }
    void setStateMachineName(const QString &name);
    PlaybackMode playbackMode() const { return m_playbackMode; }
    void setPlaybackMode(PlaybackMode mode);
    QString animationName() const { return m_animationName; }
    void setAnimationName(const QString &name);
    QStringList animationNames() const;
    int currentFrame() const { return m_currentFrame; }
    // A seek, applied at the next paint; only while a timeline plays.
    void setCurrentFrame(int frame);
    int frameCount() const { return m_frameCount; }
    int fps() const { return m_fps; }
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);
    bool playing() const { return m_playing; }
    void setPlaying(bool playing);
    double speed() const { return m_speed; }
    // Negative speeds become 0; NaN and infinities are ignored.
    void setSpeed(double speed);
    bool inputForwarding() const { return m_inputForwarding; }
    void setInputForwarding(bool forwarding);
    QStringList artboardNames() const;
    QStringList stateMachineNames() const;
    QStringList viewModelNames() const;
    QString viewModelName() const { return m_viewModelName; }
    void setViewModelName(const QString &name);
    QString viewModelInstanceName() const { return m_viewModelInstanceName; }
    void setViewModelInstanceName(const QString &name);
    bool autoBindViewModel() const { return m_autoBindViewModel; }
    void setAutoBindViewModel(bool bind);
    RiveViewModelInstance *viewModel() const { return m_viewModelItem.get(); }
    RiveStateMachine *stateMachine() const { return m_stateMachineItem.get(); }
    QSizeF layoutSize() const { return m_layoutSize; }
    // A negative or NaN side removes the override.
    void setLayoutSize(const QSizeF &size);
    Alignment alignment() const { return m_alignment; }
    void setAlignment(Alignment alignment);

    // Whether a file is loaded at the time of the call; the name takes effect at the next paint.
    Q_INVOKABLE bool bindViewModelInstance(const QString &name);
    Q_INVOKABLE double animationDuration(const QString &name) const;
    Q_INVOKABLE bool animationLoops(const QString &name) const;
    Q_INVOKABLE QVariantMap stateMachineGraph(const QString &name) const;
    Q_INVOKABLE static void setFallbackFontPath(const QString &path);
    Q_INVOKABLE static QString fallbackFontPath();

    // The backend drawing this view; null until the first paint in a window.
    const RiveRenderBackend *renderBackend() const { return m_backend.get(); }
    // The point in artboard coordinates, as fit and alignment place the artboard in the item.
    QPointF mapToArtboard(QPointF itemPoint) const;

signals:
    void sourceChanged();
    void artboardChanged();
    void stateMachineNameChanged();
    void playbackModeChanged();
    void animationNameChanged();
    void animationNamesChanged();
    void currentFrameChanged();
    void frameCountChanged();
    void fpsChanged();
    void fitChanged();
    void playingChanged();
    void speedChanged();
    void inputForwardingChanged();
    void artboardNamesChanged();
    void stateMachineNamesChanged();
    void viewModelNamesChanged();
    void viewModelNameChanged();
    void viewModelInstanceNameChanged();
    void autoBindViewModelChanged();
    void viewModelChanged();
    void stateMachineChanged();
    void layoutSizeChanged();
    void alignmentChanged();
    void loadFailed(const QString &reason);
    void stateMachineStateChanged(const QString &layerName, const QString &stateName);

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void releaseResources() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    // Render thread.
    void onBeforeSynchronizing();
    void onSceneGraphInvalidated();

    // A name the content is built from: stored, announced, and taken at the next content pass.
    void setContentName(QString &field, const QString &value, void (RiveView::*changed)());
    void markContentDirty();
    void wake();
    void beginSourceFetch();
    void finishNetworkFetch(RiveDownload *download);
    // With the file's bytes, or none for a local file, read first: fetches the network assets its import takes,
    // then lets the import run.
    void beginAssetFetch();
    void finishAssetFetch(RiveAssetPrefetch *prefetch);
    void connectWindow(QQuickWindow *window);
    bool ensureBackend(QQuickWindow *window);
    void reportBackendFailure(QQuickWindow *window, const char *what, const QString &error);
    void advance();
    void applySeek();
    void logPixelSize(const QSize &pixelSize, qreal dpr);

    void tryLoad();
    void rebuildContentForMode();
    void rebuildArtboard();
    void rebuildAnimation();
    void rebuildStateMachine();
    void bindViewModelIntoStateMachine();
    void rebuildViewModel();
    void teardownStateMachine();
    // Whether there was one to drop.
    bool dropStateMachine();
    bool dropViewModel();
    void refreshTimelineMeta();
    void publishCurrentFrame();
    void clearLoadedContent();
    void forgetSnapshots();
    // After the graphics objects went: the kept bytes are imported again at the next paint.
    void awaitRebuild();
    void restartClock();
    // Hands the backend to the window's render thread, or deletes it at once without a window.
    void releaseBackend(QQuickWindow *window);

    void dispatchPointer(QEvent::Type type, QPointF itemPoint, int pointerId);
    bool moveFocus(const QKeyEvent *event);

    QUrl m_source;
    QString m_artboard;
    QString m_stateMachineName;
    QString m_animationName;
    QString m_viewModelName;
    QString m_viewModelInstanceName;
    QSizeF m_layoutSize{ -1, -1 };
    Fit m_fit = Fit::Contain;
    Alignment m_alignment = Alignment::Center;
    PlaybackMode m_playbackMode = PlaybackMode::Auto;
    double m_speed = 1.0;
    int m_currentFrame = 0;
    int m_frameCount = 0;
    int m_fps = 0;
    int m_pendingSeekFrame = -1;
    bool m_playing = true;
    bool m_inputForwarding = true;
    // Where the pointer last hovered, if it is over the view: Qt repeats the hover in every frame.
    std::optional<QPointF> m_hoverPosition;
    bool m_autoBindViewModel = true;
    bool m_settled = false;
    bool m_contentDirty = false;
    QByteArray m_pendingBytes;
    // The bytes and the network assets their import takes are there.
    bool m_bytesReady = false;
    QString m_loadError;
    QNetworkAccessManager *m_networkManager = nullptr;
    RiveDownload *m_pendingDownload = nullptr;
    RiveAssetPrefetch *m_assetPrefetch = nullptr;
    RiveFetchedAssets m_fetchedAssets;
    QElapsedTimer m_frameTimer;
    qint64 m_lastAdvanceNs = 0;
    qint64 m_prevFrameNs = 0;
    double m_avgFrameIntervalNs = 0;
    QSize m_lastPixelSize{ -1, -1 };
    bool m_loggedAdvanceState = false;
    bool m_loggedSettled = false;
    QPointF m_pressPos;
    bool m_pressed = false;
    bool m_dragging = false;
    std::unique_ptr<RiveRenderBackend> m_backend;
    bool m_backendInitialized = false;
    // The window a backend failure was last reported for; reported once per window.
    QPointer<QQuickWindow> m_backendFailureWindow;
    QPointer<QQuickWindow> m_connectedWindow;
    QMetaObject::Connection m_synchronizingConnection;
    QMetaObject::Connection m_invalidatedConnection;
    std::shared_ptr<RiveFile> m_file;
    QUrl m_loadedSource;
    QString m_loadedArtboard;
    QString m_loadedStateMachineName;
    QString m_loadedAnimationName;
    PlaybackMode m_loadedPlaybackMode = PlaybackMode::Auto;
    std::unique_ptr<RiveArtboard> m_artboardItem;
    std::unique_ptr<RiveStateMachine> m_stateMachineItem;
    std::unique_ptr<riv::LinearAnimationInstance> m_animationInstance;
    std::unique_ptr<RiveViewModelInstance> m_viewModelItem;
    QString m_loadedViewModelName;
    QString m_loadedViewModelInstanceName;
};

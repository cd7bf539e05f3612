#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <atomic>
#include <functional>
#include <memory>

class BarcodeService;
class CodeScanImageProvider;
class CrossPlatformManager;

// One scan of every screen for QR codes and bar codes: grabs each screen on the worker pool, the one under
// the pointer first, publishes each grab as its overlay's backdrop, has the code service decode it, and
// copies the code when the whole scan found exactly one. Everything that leaves the GUI thread carries the
// session number, so the late work of a dismissed or replaced session is dropped.
class CodeScanSession : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool allDone READ allDone NOTIFY progressChanged)
    Q_PROPERTY(int totalCodes READ totalCodes NOTIFY progressChanged)
    Q_PROPERTY(int autoCopiedScreen READ autoCopiedScreen NOTIFY progressChanged)
    QML_ELEMENT
    QML_UNCREATABLE("Created by the shell, seen as the context property codeScanSession")

public:
    using GrabFunction = std::function<QImage(const QRect&)>;

    // An empty grab function grabs through the platform facade.
    CodeScanSession(CrossPlatformManager* platform, BarcodeService* barcodes, CodeScanImageProvider* provider,
                    GrabFunction grab = {}, QObject* parent = nullptr);
    ~CodeScanSession() override;

    bool active() const { return m_active; }
    bool allDone() const { return m_allDone; }
    int totalCodes() const { return m_totalCodes; }
    int autoCopiedScreen() const { return m_autoCopiedScreen; }
    int screenCount() const { return int(m_screens.size()); }
    // The screen under the pointer at start; 0 when it was on none.
    int cursorScreen() const { return m_cursorScreen; }

    void start();
    void dismiss();
    QRect screenGeometry(int screenIndex) const;

signals:
    void activeChanged();
    void progressChanged();
    void started();
    void screenBackdropReady(int screenIndex, const QString& url);
    void screenResultsReady(int screenIndex, const QVariantList& results);
    void screenScanFailed(int screenIndex, const QString& reason);
    void completed(int totalCodes, int screenCount);
    void codeAutoCopied(const QString& text, const QString& format);
    void dismissed();

public slots:
    void onGrabbed(int sessionId, int screenIndex, const QImage& image);
    void onScanCompleted(const QVariantList& results, const QString& sourceLabel);
    void onScanFailed(const QString& reason, const QString& sourceLabel);

private:
    enum class ScreenPhase { Capturing = 0, Scanning = 1, Done = 2, Failed = 3 };

    struct ScreenScan
    {
        QRect geometry;
        ScreenPhase state = ScreenPhase::Capturing;
        QVariantList results;
    };

    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    static void runGrabs(CodeScanSession* session, int sessionId, CancelFlag cancel, GrabFunction grab,
                         QList<int> order, QList<QRect> areas);
    // The grab task has ended; it stops the capture stream only for the current, active session.
    void onGrabTaskFinished(int sessionId);
    void checkCompletion();
    QString labelFor(int screenIndex) const;
    bool parseLabel(const QString& label, int* screenIndex) const;

    CrossPlatformManager* m_platform = nullptr;
    BarcodeService* m_barcodes = nullptr;
    CodeScanImageProvider* m_provider = nullptr;
    GrabFunction m_grab;
    QList<ScreenScan> m_screens;
    int m_sessionId = 0;
    int m_cursorScreen = 0;
    bool m_active = false;
    bool m_allDone = false;
    int m_totalCodes = 0;
    int m_autoCopiedScreen = -1;
    CancelFlag m_cancelFlag;
    QFuture<void> m_grabTask;
};

#pragma once

#include <QObject>
#include <QString>

#include <functional>

// Where every capture request arrives (tray, hotkeys, quick access panel, editor): it hands the mode and
// the source to the installed request handler, and carries the analytics tags of the capture under way.
class CaptureInitializer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString captureMode READ captureMode NOTIFY captureModeChanged)
    Q_PROPERTY(QString captureStage READ captureStage WRITE setCaptureStage NOTIFY captureStageChanged)

public:
    using RequestHandler = std::function<void(int mode, const QString& source)>;

    explicit CaptureInitializer(QObject* parent = nullptr);

    void setRequestHandler(RequestHandler handler);
    const RequestHandler& requestHandler() const { return m_requestHandler; }

    QString captureMode() const { return m_captureMode; }
    QString captureStage() const { return m_captureStage; }
    void setCaptureMode(const QString& mode);
    // Empties both tags, announcing each one that changes.
    void clearCaptureInfo();

signals:
    void captureModeChanged(const QString& mode);
    void captureStageChanged(const QString& stage);

public slots:
    void startCapture(int mode, const QString& source);
    void startCapture(int mode);
    void startCapture();
    void setCaptureStage(const QString& stage);

private:
    RequestHandler m_requestHandler;
    QString m_captureMode;
    QString m_captureStage;
};

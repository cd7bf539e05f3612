#pragma once

#include "textlineregion.h"

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class CaptureModel;
class CrossPlatformManager;
class QFileInfo;
class SettingsManager;

Q_MOC_INCLUDE("capturemodel.h")

// Reads the text of an image, or of a rectangle of one captured frame, on a worker thread, puts the
// lines together in reading order, copies them to the clipboard and, when the user wants it, opens
// them in a text editor. One recognition runs at a time; every outcome is one analytics event
// followed by ocrCompleted or ocrFailed.
class OcrService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    QML_ELEMENT
    QML_UNCREATABLE("Created by the shell, seen as the context property ocrService")

public:
    // The label of OCR captures: a run with it that finds no text still copies the placeholder.
    static inline const QString TrayCaptureLabel = QStringLiteral("tray_capture");
    static inline const QString NoTextPlaceholder = QStringLiteral("<KESTRELIO OCR: NO TEXT FOUND>");

    // Either pointer may be null: without a facade nothing is read, without settings the text is
    // copied as it is and no editor is opened.
    OcrService(CrossPlatformManager* platform, SettingsManager* settings, QObject* parent = nullptr);
    ~OcrService() override;

    bool isBusy() const;
    Q_INVOKABLE bool isAvailable() const;
    Q_INVOKABLE void performOcr(const QImage& image, const QString& sourceLabel = QString());
    // nativeRect is in pixels of the frame's image; a rectangle that only partly covers it is clipped.
    Q_INVOKABLE void performOcrOnFrameRegion(CaptureModel* model, int frameIndex, const QRect& nativeRect,
                                             const QString& sourceLabel = QString());

    // The lines' texts in reading order (see ReadingOrder), a row a line; lines without text are left
    // out.
    static QString joinLinesSorted(QList<TextLineRegion> lines);

    // The configured editor, else the desktop's default application for plain text.
    bool openInTextEditor(const QString& filePath);
    // An executable file gets the file as its only argument, a desktop entry runs its Exec line;
    // anything else is not started.
    static bool openInCustomEditor(const QString& editorPath, const QString& filePath);
    static bool openInPlatformDefaultEditor(const QString& filePath);
    // Removes the hand-off files an earlier run left in the temporary folder; this run's own go when
    // the service does (at quit), or at once when no editor was started for them.
    static void removeLeftOverHandOffFiles();

signals:
    void busyChanged();
    void ocrStarted(QString sourceLabel);
    void ocrCompleted(int lineCount, int charCount, QString sourceLabel);
    // reason is the message for the user; the reason code goes only into the analytics event.
    void ocrFailed(QString reason, QString sourceLabel);
    void ocrAnalyticsEvent(QString eventName, QVariantMap properties);

private slots:
    void onDetectionFinished();

private:
    void startRun(const QImage& image, const QString& sourceLabel, const QString& ocrSource);
    void refuse(const QString& reasonCode, const QString& message, const QString& sourceLabel,
                const QString& ocrSource);
    void reportResult(const QString& clipboardText, const QString& sourceLabel, const QString& ocrSource,
                      bool editorLaunched);
    bool handOffToEditor(const QString& text);
    static QString handOffFilePath();
    static bool replaceFileContents(const QString& path, const QByteArray& contents, QString* error);
    static bool removeHandOffFile(const QFileInfo& file);

    CrossPlatformManager* m_platform = nullptr;
    SettingsManager* m_settings = nullptr;
    QFutureWatcher<QList<TextLineRegion>> m_watcher;
    bool m_busy = false;
    QString m_sourceLabel;
    QString m_ocrSource;
    QStringList m_handOffFiles;
};

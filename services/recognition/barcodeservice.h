#pragma once

#include "barcoderesult.h"

#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Scans images for QR codes and bar codes on the global worker pool and answers each request with its
// codes in reading order, tagged with the caller's source label; any number of scans run side by side.
// Also copies payloads to the clipboard and decides which payloads are web links the user may open.
class BarcodeService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    QML_ELEMENT
    QML_UNCREATABLE("Created by the shell, seen as the context property barcodeService")

public:
    using Decoder = std::function<QList<BarcodeResult>(const QImage&)>;

    // The first field of the scan-codes session's labels, and the overlay's analytics source.
    static const QString ScanOverlayLabel;

    // An empty decoder selects the built-in one.
    explicit BarcodeService(Decoder decoder = {}, QObject* parent = nullptr);
    ~BarcodeService() override;

    bool busy() const { return !m_pendingScans.isEmpty(); }

    Q_INVOKABLE void performScan(const QImage& image, const QString& sourceLabel);
    Q_INVOKABLE void copyToClipboard(const QString& text);

    // The link to open for a payload: a trimmed, strictly valid http or https address with a host; else empty.
    static QUrl actionUrlFor(const QString& text);

signals:
    void busyChanged();
    void scanStarted(const QString& sourceLabel);
    void scanCompleted(const QVariantList& results, const QString& sourceLabel);
    void scanFailed(const QString& reason, const QString& sourceLabel);
    void analyticsEvent(const QString& eventName, const QVariantMap& properties);

private:
    using ScanWatcher = QFutureWatcher<QList<BarcodeResult>>;

    void rejectScan(const QString& reason, const QString& message, const QString& sourceLabel);
    void onDecodeFinished(ScanWatcher* watcher);
    // Reading order (rows top to bottom, left to right in a row), duplicates folded, links set.
    static QList<BarcodeResult> postProcess(QList<BarcodeResult> results);
    static QVariantList toVariantList(const QList<BarcodeResult>& results);

    Decoder m_decoder;
    QHash<ScanWatcher*, QString> m_pendingScans;
};

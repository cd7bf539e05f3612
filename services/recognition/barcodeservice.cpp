/*
 * Decodes images on the global thread pool and turns raw decoder output into an ordered,
 * duplicate-free result list. A request is either refused at once with scanFailed, or gets a
 * watcher whose finished signal leads to onDecodeFinished, which cleans up, reports analytics and
 * emits scanCompleted, with an empty list when no code was found. The map of pending watchers is
 * the shared state: it holds each scan's source label, and busy is true while it has entries.
 * Scans may finish in another order than they were started, so callers match answers by label.
 */
#include "barcodeservice.h"

#include "analyticsevents.h"
#include "barcodedecoder.h"
#include "logger.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

const QString kCategory = QStringLiteral("BarcodeService");

// The analytics source of a label: the part before the first ":", or the whole label.
QString analyticsSource(const QString& sourceLabel)
{
    // "scan_overlay:7:0" gives "scan_overlay", so session and screen numbers do not split one
    // source into many in analytics.
    const qsizetype colon = sourceLabel.indexOf(QLatin1Char(':'));
    return colon < 0 ? sourceLabel : sourceLabel.left(colon);
}

// Rectangles that only touch, or have no area, do not intersect.
bool overlaps(const QRectF& a, const QRectF& b)
{
    // Tested first because a zero-width box lying inside another would pass the comparisons below.
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return false;
    return std::min(a.right(), b.right()) > std::max(a.left(), b.left())
        && std::min(a.bottom(), b.bottom()) > std::max(a.top(), b.top());
}

// Whether result j belongs to the row that starts at result first.
bool joinsRow(const BarcodeResult& first, const BarcodeResult& j)
{
    // The overlap must reach half the shorter height. Two boxes 40 high with tops at 100 and 115
    // share 140 - 115 = 25, at least 20, so they form a row; with the second top at 125 they share
    // 15 and do not.
    const QRectF a = first.boundingRect();
    const QRectF b = j.boundingRect();
    const qreal shorter = std::min(a.height(), b.height());
    if (shorter <= 0)
        return false;
    const qreal overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return overlap >= 0.5 * shorter;
}

}

// Must stay free of colons: CodeScanSession appends two numbers with colons and expects exactly
// three parts back, and analyticsSource cuts at the first colon.
const QString BarcodeService::ScanOverlayLabel = QStringLiteral("scan_overlay");

// BarcodeDecoder::decode is overloaded, so qOverload names the form without a profile; otherwise
// the conversion to Decoder would be ambiguous.
BarcodeService::BarcodeService(Decoder decoder, QObject* parent)
    : QObject(parent)
    , m_decoder(decoder ? std::move(decoder) : Decoder(qOverload<const QImage&>(&BarcodeDecoder::decode)))
{
    qRegisterMetaType<BarcodeResult>();
}

BarcodeService::~BarcodeService()
{
    // Waits so that no decode started here is still running once the service is gone. The watchers
    // are children of the service and are deleted with it.
    for (ScanWatcher* watcher : m_pendingScans.keys())
        watcher->waitForFinished();
}

void BarcodeService::performScan(const QImage& image, const QString& sourceLabel)
{
    // Refusal happens inside the call: scanFailed is emitted before performScan returns, with no
    // scanStarted and no change of busy.
    if (image.isNull() || image.width() < 2 || image.height() < 2) {
        KLOG_WARN(kCategory, QStringLiteral("Scan called with empty or undersized image"));
        rejectScan(QStringLiteral("empty_image"), tr("Nothing to scan — the image is empty."), sourceLabel);
        return;
    }
    auto* watcher = new ScanWatcher(this);
    // Read before the insert, so busyChanged is emitted only on the step from no scans to one;
    // further scans running alongside leave busy as it is.
    const bool wasIdle = m_pendingScans.isEmpty();
    m_pendingScans.insert(watcher, sourceLabel);
    // Connected before setFuture, so that even a decode that ends at once is noticed.
    connect(watcher, &ScanWatcher::finished, this, [this, watcher] { onDecodeFinished(watcher); });
    if (wasIdle)
        emit busyChanged();
    emit scanStarted(sourceLabel);
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), m_decoder, image));
}

void BarcodeService::copyToClipboard(const QString& text)
{
    // The clipboard belongs to QGuiApplication, so under a plain QCoreApplication, or none, the
    // call does nothing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->setText(text, QClipboard::Clipboard);
    // Logs the length only, which keeps the payload out of the log.
    KLOG_DEBUG(kCategory, QStringLiteral("Copied %1 chars to clipboard").arg(text.size()));
}

QUrl BarcodeService::actionUrlFor(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed, QUrl::StrictMode);
    // A bare "example.com" parses as a relative path with no host and is no link; "mailto:"
    // addresses fail here too.
    if (!url.isValid() || url.host(QUrl::FullyDecoded).isEmpty())
        return {};
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return {};
    return url;
}

void BarcodeService::rejectScan(const QString& reason, const QString& message, const QString& sourceLabel)
{
    emit analyticsEvent(AnalyticsEvents::BarcodeScanUsed, {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                                                           {AnalyticsEvents::KeyReason, reason},
                                                           {AnalyticsEvents::KeySource, analyticsSource(sourceLabel)}});
    emit scanFailed(message, sourceLabel);
}

void BarcodeService::onDecodeFinished(ScanWatcher* watcher)
{
    // Taking the entry out first makes busy() already false when busyChanged is emitted for the
    // last scan. Listeners of scanCompleted see that state too.
    const QString sourceLabel = m_pendingScans.take(watcher);
    const QList<BarcodeResult> results = postProcess(watcher->result());
    // Deferred, because this code runs inside a signal of the watcher itself.
    watcher->deleteLater();
    if (m_pendingScans.isEmpty())
        emit busyChanged();

    const QString source = analyticsSource(sourceLabel);
    if (results.isEmpty()) {
        KLOG_INFO(kCategory, QStringLiteral("Scan completed with no codes (source=%1)").arg(sourceLabel));
        emit analyticsEvent(AnalyticsEvents::BarcodeScanUsed,
                            {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValFailed},
                             {AnalyticsEvents::KeyReason, QStringLiteral("no_code")},
                             {AnalyticsEvents::KeySource, source}});
        emit scanCompleted({}, sourceLabel);
        return;
    }
    const bool hasUrl = std::any_of(results.cbegin(), results.cend(), [](const BarcodeResult& r) { return r.isUrl(); });
    const QString firstFormat = results.first().format();
    KLOG_INFO(kCategory, QStringLiteral("Scan completed: %1 code(s), first=%2 (source=%3)")
                             .arg(results.size())
                             .arg(firstFormat, sourceLabel));
    emit analyticsEvent(AnalyticsEvents::BarcodeScanUsed,
                        {{AnalyticsEvents::KeyOutcome, AnalyticsEvents::ValSuccess},
                         {AnalyticsEvents::KeyCodesFound, QString::number(results.size())},
                         {AnalyticsEvents::KeyBarcodeFormat, firstFormat},
                         {AnalyticsEvents::KeyHasUrl, hasUrl ? QStringLiteral("true") : QStringLiteral("false")},
                         {AnalyticsEvents::KeySource, source}});
    emit scanCompleted(toVariantList(results), sourceLabel);
}

QList<BarcodeResult> BarcodeService::postProcess(QList<BarcodeResult> results)
{
    // Sorting by top edge alone comes first, since "same row" is not transitive and could not
    // serve as a sort order.
    std::sort(results.begin(), results.end(), [](const BarcodeResult& a, const BarcodeResult& b) {
        return a.boundingRect().top() < b.boundingRect().top();
    });
    QList<BarcodeResult> ordered;
    ordered.reserve(results.size());
    for (qsizetype start = 0; start < results.size();) {
        qsizetype end = start + 1;
        // Each box is compared with the row's first one, not its neighbour, so a staircase does
        // not chain into one row. With heights of 40 and tops 0, 15 and 30, the second joins (25
        // shared) but the third shares only 10 with the first and starts a new row.
        while (end < results.size() && joinsRow(results[start], results[end]))
            ++end;
        const qsizetype rowStart = ordered.size();
        ordered.append(results.mid(start, end - start));
        std::sort(ordered.begin() + rowStart, ordered.end(), [](const BarcodeResult& a, const BarcodeResult& b) {
            return a.boundingRect().left() < b.boundingRect().left();
        });
        start = end;
    }

    QList<BarcodeResult> kept;
    for (BarcodeResult& result : ordered) {
        // The decoder may report a code once from each of its two reads. Text, format and place
        // must all agree, so the same code printed twice in an image stays as two results; of
        // duplicates, the first in reading order is kept.
        const bool duplicate = std::any_of(kept.cbegin(), kept.cend(), [&](const BarcodeResult& earlier) {
            return earlier.text() == result.text() && earlier.format() == result.format()
                && overlaps(earlier.boundingRect(), result.boundingRect());
        });
        if (duplicate)
            continue;
        result.setUrl(actionUrlFor(result.text()));
        kept.append(result);
    }
    return kept;
}

QVariantList BarcodeService::toVariantList(const QList<BarcodeResult>& results)
{
    // Each result travels as a QVariant holding a BarcodeResult; CodeScanSession takes it out
    // again with value<BarcodeResult>().
    QVariantList list;
    list.reserve(results.size());
    for (const BarcodeResult& result : results)
        list.append(QVariant::fromValue(result));
    return list;
}

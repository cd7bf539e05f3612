/*
 * Turns the signals of an OCR service into lists a test can compare. Each handler appends to one
 * shared order list, which shows the sequence across signals, and keeps the arguments in lists of
 * its own.
 */
#include "ocrrunrecorder.h"

#include <QTest>

OcrRunRecorder::OcrRunRecorder(OcrService* service)
{
    connect(service, &OcrService::busyChanged, this, [this] { order.append(QStringLiteral("busy")); });
    connect(service, &OcrService::ocrStarted, this, [this](const QString& label) {
        order.append(QStringLiteral("started"));
        startedLabels.append(label);
    });
    connect(service, &OcrService::ocrAnalyticsEvent, this, [this](const QString& name, const QVariantMap& properties) {
        order.append(QStringLiteral("analytics"));
        analyticsNames.append(name);
        analytics.append(properties);
    });
    connect(service, &OcrService::ocrCompleted, this, [this](int lines, int chars, const QString& label) {
        order.append(QStringLiteral("completed"));
        outcomes.append({QStringLiteral("completed"), lines, chars, QString(), label});
    });
    connect(service, &OcrService::ocrFailed, this, [this](const QString& message, const QString& label) {
        order.append(QStringLiteral("failed"));
        outcomes.append({QStringLiteral("failed"), -1, -1, message, label});
    });
}

bool OcrRunRecorder::waitForOutcome(int timeoutMs)
{
    // Only an outcome that arrives after this call counts, so call it before returning to the
    // event loop; one already recorded would be waited past.
    const qsizetype seen = outcomes.size();
    return QTest::qWaitFor([&] { return outcomes.size() > seen; }, timeoutMs);
}

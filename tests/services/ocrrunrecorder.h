#pragma once

#include "ocrservice.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Everything one OCR service reports, in the order it reports it.
class OcrRunRecorder : public QObject
{
    Q_OBJECT

public:
    struct Outcome
    {
        QString signal; // "completed" or "failed"
        int lineCount = -1;
        int charCount = -1;
        QString message;
        QString sourceLabel;
    };

    explicit OcrRunRecorder(OcrService* service);

    // Waits for one more outcome than has come so far; false on a time-out.
    bool waitForOutcome(int timeoutMs = 30000);

    // "busy", "started", "analytics", "completed" and "failed", as they came.
    QStringList order;
    QStringList startedLabels;
    QList<QVariantMap> analytics;
    QStringList analyticsNames;
    QList<Outcome> outcomes;
};

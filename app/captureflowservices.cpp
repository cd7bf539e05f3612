/*
 * Forwards events to analytics, dropping them once the service is gone.
 */
#include "captureflowservices.h"

void CaptureFlowServices::record(const QString& event, const QVariantMap& properties) const
{
    if (analytics)
        analytics->recordEvent(event, properties);
}

/*
 * Only forwards the parent to QObject; the texts are static members.
 */
#include "analyticsevents.h"

AnalyticsEvents::AnalyticsEvents(QObject* parent)
    : QObject(parent)
{
}

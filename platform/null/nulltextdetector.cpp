/*
 * Keeps the reason it was built with for callers to show; detection ignores its arguments and
 * finds nothing.
 */
#include "null/nulltextdetector.h"

NullTextDetector::NullTextDetector(const QString& reason)
    : m_reason(reason)
{
}

QString NullTextDetector::reason() const
{
    return m_reason;
}

bool NullTextDetector::isAvailable() const
{
    return false;
}

QList<TextLineRegion> NullTextDetector::detectTextLines(const QImage&, bool)
{
    return {};
}

#pragma once

#include "platformtextdetector.h"

#include <QString>

// Text detection where it is turned off: never available, finds nothing.
class NullTextDetector : public PlatformTextDetector
{
public:
    explicit NullTextDetector(const QString& reason);

    QString reason() const;

    bool isAvailable() const override;
    QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate) override;

private:
    QString m_reason;
};

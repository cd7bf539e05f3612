/*
 * Adapts the recogniser's optional result to the plain list that the detector interface returns. A
 * null image, a model that does not load and a failed recognition all come back as an empty list,
 * just like an image without text; only the log tells the two failures apart.
 */
#include "linux/tesseracttextdetector.h"

#include "logger.h"

namespace {
const QString kCategory = QStringLiteral("TesseractTextDetector");
}

bool TesseractTextDetector::isAvailable() const
{
    return m_recognizer.isAvailable();
}

QList<TextLineRegion> TesseractTextDetector::detectTextLines(const QImage& image, bool accurate)
{
    if (image.isNull())
        return {};
    // Asked first so that a missing model gets its own message, as recognizeLines() would return
    // the same nullopt for it as for a failed image.
    if (!m_recognizer.isAvailable()) {
        KLOG_ERROR(kCategory, QStringLiteral("Text detection failed: the English text model could not be loaded"));
        return {};
    }
    const std::optional<QList<TextLineRegion>> recognized = m_recognizer.recognizeLines(
        image, accurate ? TesseractRecognizer::Mode::Accurate : TesseractRecognizer::Mode::Fast);
    if (!recognized) {
        KLOG_ERROR(kCategory, QStringLiteral("Text detection failed: %1")
                                  .arg(QStringLiteral("Tesseract could not recognise the %1x%2 image")
                                           .arg(image.width())
                                           .arg(image.height())));
        return {};
    }
    const QList<TextLineRegion>& lines = *recognized;
    KLOG_DEBUG(kCategory, QStringLiteral("Detected %1 text regions in %2x%3 image (accurate=%4)")
                              .arg(lines.size())
                              .arg(image.width())
                              .arg(image.height())
                              .arg(accurate ? QStringLiteral("true") : QStringLiteral("false")));
    return lines;
}

#pragma once

#include "linux/tesseractrecognizer.h"
#include "platformtextdetector.h"

// The text detector of the platform layer: Tesseract stands in for the system's text recognition.
// Stateless apart from per-thread engines, so several worker threads may detect at once.
class TesseractTextDetector : public PlatformTextDetector
{
public:
    bool isAvailable() const override;
    QList<TextLineRegion> detectTextLines(const QImage& image, bool accurate) override;

private:
    TesseractRecognizer m_recognizer;
};

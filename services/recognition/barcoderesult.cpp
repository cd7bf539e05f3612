#include "barcoderesult.h"

void BarcodeResult::setText(const QString& text)
{
    if (m_text != text)
        m_text = text;
}

void BarcodeResult::setFormat(const QString& format)
{
    if (m_format != format)
        m_format = format;
}

void BarcodeResult::setBoundingRect(const QRectF& rect)
{
    // QRectF compares its components fuzzily, so a rounding difference keeps the stored box.
    if (m_boundingRect != rect)
        m_boundingRect = rect;
}

void BarcodeResult::setUrl(const QUrl& url)
{
    if (m_url != url)
        m_url = url;
}

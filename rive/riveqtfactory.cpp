/*
 * Decodes images with Qt and leaves paths, paints and gradients to another factory. decodeImage
 * brings any input to one pixel format with tightly packed rows, works out the number of mip
 * levels and hands both to the render context.
 */
#include "riveqtfactory.h"

#include "rivrastercontext.h"

#include <QImage>

#include <algorithm>
#include <bit>

RiveQtFactory::RiveQtFactory(riv::RasterRenderContext *renderContext, riv::Factory *inner)
    : m_renderContext(renderContext)
    , m_inner(inner ? inner : renderContext)
{
}

std::shared_ptr<riv::RenderShader> RiveQtFactory::makeLinearGradient(float startX, float startY, float endX,
                                                                     float endY, const quint32 *colours,
                                                                     const float *stops, qsizetype count)
{
    return m_inner->makeLinearGradient(startX, startY, endX, endY, colours, stops, count);
}

std::shared_ptr<riv::RenderShader> RiveQtFactory::makeRadialGradient(float centreX, float centreY, float radius,
                                                                     const quint32 *colours, const float *stops,
                                                                     qsizetype count)
{
    return m_inner->makeRadialGradient(centreX, centreY, radius, colours, stops, count);
}

std::shared_ptr<riv::RenderPath> RiveQtFactory::makeRenderPath(const riv::RawPath &path, riv::FillRule rule)
{
    return m_inner->makeRenderPath(path, rule);
}

std::shared_ptr<riv::RenderPath> RiveQtFactory::makeEmptyRenderPath()
{
    return m_inner->makeEmptyRenderPath();
}

std::shared_ptr<riv::RenderPaint> RiveQtFactory::makeRenderPaint()
{
    return m_inner->makeRenderPaint();
}

std::shared_ptr<riv::RenderImage> RiveQtFactory::decodeImage(QByteArrayView bytes)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return nullptr;
    // The conversion can fail too, for instance for lack of memory, and then also gives null.
    if (image.format() != QImage::Format_RGBA8888_Premultiplied) {
        image = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (image.isNull())
            return nullptr;
    }
    const int longest = std::max(image.width(), image.height());
    // Counts the halvings down to one pixel: 100 by 40 has a longest side of 100, which takes 7
    // bits, for the levels 100, 50, 25, 12, 6, 3 and 1.
    const int mipLevels = longest < 2 ? 1 : int(std::bit_width(unsigned(longest)));
    // Rows with extra bytes at the end are copied into a fresh image, so that each row takes
    // exactly four bytes per pixel.
    if (image.bytesPerLine() != qsizetype(image.width()) * 4)
        image = image.copy();
    return m_renderContext->makeImage(image, mipLevels);
}

riv::RasterRenderContext *RiveQtFactory::renderContext()
{
    return m_renderContext;
}

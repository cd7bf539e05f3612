/*
 * Turns each drawing call into a command that owns copies of the objects it was given, and later
 * plays the commands back in order on another renderer. Draw and clip calls go through one copying
 * helper, and a call whose object can't be copied leaves no command. Transforms and saves are
 * stored as they come, so the replay builds up the same nesting.
 */
#include "rivrecordedframe.h"

#include "rivrenderer.h"

namespace riv {

namespace {

template<typename Copy, typename Original>
std::shared_ptr<Copy> copyOf(const Original *original)
{
    // The cast gives null for a null original as well as for another renderer's type, so both end
    // as no copy.
    const auto *raster = dynamic_cast<const Copy *>(original);
    return raster ? std::make_shared<Copy>(*raster) : nullptr;
}

} // namespace

void RecordedFrame::save()
{
    m_commands.append({ Kind::Save });
}

void RecordedFrame::restore()
{
    m_commands.append({ Kind::Restore });
}

void RecordedFrame::transform(const Mat2D &matrix)
{
    m_commands.append({ Kind::Transform, matrix });
}

void RecordedFrame::drawPath(const RenderPath *path, const RenderPaint *paint)
{
    std::shared_ptr<RasterPath> pathCopy = copyOf<RasterPath>(path);
    std::shared_ptr<RasterPaint> paintCopy = copyOf<RasterPaint>(paint);
    // Both copies are needed: replay hands the pair to the target without checking either.
    if (pathCopy && paintCopy)
        m_commands.append({ .kind = Kind::DrawPath, .path = std::move(pathCopy), .paint = std::move(paintCopy) });
}

void RecordedFrame::clipPath(const RenderPath *path)
{
    if (std::shared_ptr<RasterPath> pathCopy = copyOf<RasterPath>(path))
        m_commands.append({ .kind = Kind::ClipPath, .path = std::move(pathCopy) });
}

void RecordedFrame::drawImage(const RenderImage *image, float opacity)
{
    if (std::shared_ptr<const RasterImage> imageCopy = copyOf<RasterImage>(image))
        m_commands.append({ .kind = Kind::DrawImage, .image = std::move(imageCopy), .opacity = opacity });
}

void RecordedFrame::replay(Renderer *target) const
{
    // Commands keep their own objects, so a frame can be replayed more than once.
    for (const Command &c : m_commands) {
        switch (c.kind) {
        case Kind::Save:
            target->save();
            break;
        case Kind::Restore:
            target->restore();
            break;
        case Kind::Transform:
            target->transform(c.matrix);
            break;
        case Kind::DrawPath:
            target->drawPath(c.path.get(), c.paint.get());
            break;
        case Kind::ClipPath:
            target->clipPath(c.path.get());
            break;
        case Kind::DrawImage:
            target->drawImage(c.image.get(), c.opacity);
            break;
        }
    }
}

} // namespace riv

#pragma once

#include "rivmat2d.h"
#include "rivrasterobjects.h"

#include <QList>

#include <memory>

namespace riv {

class Renderer;

// One frame's drawing as a list of commands over copies of the raster paths, paints and images it drew, so that
// it replays as drawn after the originals change, on any thread.
class RecordedFrame
{
public:
    void save();
    void restore();
    void transform(const Mat2D &matrix);
    // Objects that are not the raster context's draw nothing, in the replay as in the raster renderer.
    void drawPath(const RenderPath *path, const RenderPaint *paint);
    void clipPath(const RenderPath *path);
    void drawImage(const RenderImage *image, float opacity);

    qsizetype size() const { return m_commands.size(); }
    void replay(Renderer *target) const;

private:
    enum class Kind : quint8 { Save, Restore, Transform, DrawPath, ClipPath, DrawImage };
    struct Command
    {
        Kind kind;
        Mat2D matrix{};
        std::shared_ptr<RasterPath> path = nullptr;
        std::shared_ptr<RasterPaint> paint = nullptr;
        std::shared_ptr<const RasterImage> image = nullptr;
        float opacity = 1;
    };

    QList<Command> m_commands;
};

} // namespace riv

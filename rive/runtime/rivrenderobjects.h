#pragma once

#include "rivdocument.h"
#include "rivrawpath.h"

#include <memory>

namespace riv {

// The render objects a factory makes and a renderer draws. Each factory draws only its own kind of them.

class RenderPath
{
public:
    virtual ~RenderPath();
    virtual void rewind() = 0;
    virtual void addRawPath(const RawPath &path) = 0;
    virtual void fillRule(FillRule rule) = 0;
};

// A gradient a paint fills or strokes with.
class RenderShader
{
public:
    virtual ~RenderShader();
};

class RenderPaint
{
public:
    virtual ~RenderPaint();
    virtual void style(PaintKind kind) = 0;
    virtual void colour(quint32 argb) = 0;
    virtual void thickness(float width) = 0;
    virtual void join(StrokeJoin join) = 0;
    virtual void cap(StrokeCap cap) = 0;
    // A null shader paints the solid colour.
    virtual void shader(std::shared_ptr<RenderShader> shader) = 0;
};

class RenderImage
{
public:
    virtual ~RenderImage();
    virtual int width() const = 0;
    virtual int height() const = 0;
};

} // namespace riv

#pragma once

#include "rivdocument.h"
#include "rivlayout.h"

#include <QByteArrayView>

#include <memory>
#include <vector>

namespace riv {

class File;
class LinearAnimationInstance;
class RenderImage;
class RenderPaint;
class RenderPath;
class Renderer;

// One live copy of an artboard: its nodes' current values and the render objects that draw them, made with the
// file's factory. It keeps its file alive; the animation instances made from it must die before it.
class ArtboardInstance
{
public:
    ArtboardInstance(std::shared_ptr<const File> file, qsizetype artboard);
    ~ArtboardInstance();

    const Artboard &definition() const { return m_artboard; }
    const QByteArray &name() const { return m_artboard.name; }
    AABB bounds() const { return AABB{ 0, 0, m_artboard.width, m_artboard.height }; }
    // The node of that exact name, or -1.
    qint32 nodeNamed(QByteArrayView name) const;

    qsizetype animationCount() const { return m_artboard.animations.size(); }
    // Null for an index out of range or a name no animation has.
    std::unique_ptr<LinearAnimationInstance> animationAt(qsizetype index);
    std::unique_ptr<LinearAnimationInstance> animationNamed(QByteArrayView name);

    // A node's numeric value of the target (visibility as 1 or 0; thickness of the paint in that slot), or 0 where
    // the node, slot or target has none.
    float number(qint32 node, Target target, qint32 slot = -1) const;
    void setNumber(qint32 node, Target target, qint32 slot, float value);
    // A paint's (in that slot) or a text node's colour, 0xAARRGGBB; 0 where there is none.
    quint32 colour(qint32 node, Target target, qint32 slot = -1) const;
    void setColour(qint32 node, Target target, qint32 slot, quint32 argb);

    // Brings the nodes' transforms and opacities up to date; answers whether anything changed since the last
    // advance.
    bool advance(float seconds);
    // Draws the artboard with its top left at the origin, clipped to its bounds.
    void draw(Renderer *renderer);

private:
    struct PaintState;
    struct NodeState;

    void makeShape(const Node &node, NodeState *state);
    void makeText(const Node &node, NodeState *state);
    void update();
    void drawNode(Renderer *renderer, const Node &node, NodeState &state);
    void shade(PaintState *paint, const Paint &definition, float opacity);
    void setInheritedOpacity(float opacity);
    // The field a numeric or colour target sets on a node, or null.
    template <typename State>
    static auto numberField(State &state, Target target, qint32 slot) -> decltype(&state.x);
    template <typename State>
    static auto colourField(State &state, Target target, qint32 slot) -> decltype(&state.textColour);
    void changed();

    std::shared_ptr<const File> m_file;
    const Artboard &m_artboard;
    std::vector<NodeState> m_nodes;
    std::shared_ptr<RenderPath> m_clip;
    float m_inheritedOpacity = 1;
    bool m_stale = true; // transforms to compute before drawing
    bool m_changed = true; // since the last advance
};

} // namespace riv

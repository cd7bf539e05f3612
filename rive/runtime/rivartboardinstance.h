#pragma once

#include "rivdocument.h"
#include "rivlayout.h"
#include "rivpropertyindex.h"

#include <QByteArrayView>
#include <QPointF>

#include <memory>
#include <optional>
#include <vector>

namespace riv {

class ArtboardInstance;
class File;
class FocusManager;
class LinearAnimationInstance;
class RenderImage;
class RenderPaint;
class RenderPath;
class Renderer;
class StateMachineInstance;
class ViewModelInstance;
struct BindableArtboard;

// One text run of an artboard instance or of one nested in it; valid while that instance lives.
struct TextRunReference
{
    ArtboardInstance *artboard = nullptr;
    qint32 node = -1;
    qint32 run = -1;

    QByteArray text() const;
    void setText(const QByteArray &text) const;
};

// One live copy of an artboard: its nodes' current values and the render objects that draw them, made with the
// file's factory. It keeps its file alive; the animation and state-machine instances made from it must die before
// it. A bound view-model instance is shared, and outlives it as its other holders wish.
class ArtboardInstance
{
public:
    ArtboardInstance(std::shared_ptr<const File> file, qsizetype artboard);
    ~ArtboardInstance();

    const Artboard &definition() const { return m_artboard; }
    const QByteArray &name() const { return m_artboard.name; }
    AABB bounds() const { return AABB{ 0, 0, m_width, m_height }; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    void setWidth(float width);
    void setHeight(float height);
    // The node of that exact name, or -1.
    qint32 nodeNamed(QByteArrayView name) const;

    qsizetype animationCount() const { return m_artboard.animations.size(); }
    // Null for an index out of range or a name no animation has.
    std::unique_ptr<LinearAnimationInstance> animationAt(qsizetype index);
    std::unique_ptr<LinearAnimationInstance> animationNamed(QByteArrayView name);

    qsizetype stateMachineCount() const { return m_artboard.stateMachines.size(); }
    // Null for an index out of range or a name no state machine has; the default is the artboard's chosen one,
    // else its first.
    std::unique_ptr<StateMachineInstance> stateMachineAt(qsizetype index);
    std::unique_ptr<StateMachineInstance> stateMachineNamed(QByteArrayView name);
    std::unique_ptr<StateMachineInstance> defaultStateMachine();

    // A node's numeric value of the target (visibility as 1 or 0; thickness of the paint in that slot), or 0 where
    // the node, slot or target has none.
    float number(qint32 node, Target target, qint32 slot = -1) const;
    void setNumber(qint32 node, Target target, qint32 slot, float value);
    // A paint's (in that slot) or a text node's colour, 0xAARRGGBB; 0 where there is none.
    quint32 colour(qint32 node, Target target, qint32 slot = -1) const;
    void setColour(qint32 node, Target target, qint32 slot, quint32 argb);

    // The run of that name in this artboard, or with a path of nested artboard node names joined by "/" in a
    // nested one; nothing when there is none.
    std::optional<TextRunReference> getTextRun(QByteArrayView name, QByteArrayView path = {});
    QByteArray runText(qint32 node, qint32 run) const;
    void setRunText(qint32 node, qint32 run, const QByteArray &text);

    // Binds the view model whose values the artboard's bindings take: at once and at every advance, each binding's
    // path resolved here once.
    void bindViewModelInstance(std::shared_ptr<ViewModelInstance> instance);
    const std::shared_ptr<ViewModelInstance> &viewModelInstance() const { return m_viewModel; }

    // Whether the point, in artboard coordinates, lies inside the shape node's outline.
    bool hitTest(qint32 node, QPointF point);
    // The centre of a node's outline (its origin for nodes without one), in artboard coordinates.
    QPointF worldCentre(qint32 node);
    // The focus over the focusable nodes; null when the artboard has none.
    FocusManager *focusManager() const { return m_focus.get(); }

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
    void updateIfStale();
    void applyBindings();
    void setNestedArtboard(qint32 node, const BindableArtboard &artboard);
    void resizeClip();
    // The widest a stroke and the largest a text is drawn, in the artboard's units: twice its diagonal, past which
    // a stroke through the artboard covers all of it and a glyph outgrows it, so that a frame's cost does not
    // follow the file's numbers.
    float visibleExtent() const;
    // A stroke that wide in the node's units reaches every corner of the artboard from the path's start, and so
    // covers all of it.
    bool strokeCoversArtboard(const NodeState &state, float thickness) const;
    // Fills the artboard with the paint, drawn under the node's transform.
    void fillArtboard(Renderer *renderer, const NodeState &state, RenderPaint *paint);
    void drawNode(Renderer *renderer, const Node &node, NodeState &state);
    // Sets the paint for this frame; a stroke is at most widest.
    void shade(PaintState *paint, const Paint &definition, float opacity, float widest);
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
    std::shared_ptr<RenderPath> m_cover; // the artboard in a node's units, for a stroke that covers it
    float m_width = 0, m_height = 0;
    std::shared_ptr<ViewModelInstance> m_viewModel;
    QList<std::optional<PropertyPath>> m_bindingPaths; // per binding, in the bound instance
    std::unique_ptr<FocusManager> m_focus;
    float m_inheritedOpacity = 1;
    bool m_stale = true; // transforms to compute before drawing
    bool m_changed = true; // since the last advance
};

} // namespace riv

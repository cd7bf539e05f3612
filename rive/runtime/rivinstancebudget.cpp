/*
 * Works out from a document how much its instances would take and holds the figures against the
 * format's limits, before any instance is made. InstanceBudget::measure runs one expansion over
 * the artboards and one over the view models; both store the weight of what they have measured, so
 * content nested in many places is added from its stored weight instead of being walked again.
 * InstanceBudget::check then reports the first figure past its limit. AssetBudget is a separate
 * running account, charged as assets decode, and its first failure stays.
 */
#include "rivinstancebudget.h"

#include "rivformat.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <optional>

namespace riv {

namespace {

qint64 saturated(qint64 value, qint64 limit)
{
    // Clamps to one past the limit, not to the limit, so that a later > comparison still sees the
    // excess: with a limit of 100, 100 stays 100 and 5000 becomes 101. Sums of clamped figures
    // also stay far from overflowing.
    return std::min(value, limit + 1);
}

// The characters of UTF-8 text, each of which a layout may turn into a glyph.
qint64 characters(const QByteArray &utf8)
{
    // Counts the bytes that are not continuation bytes (10xxxxxx). "é" is 0xC3 0xA9: the first
    // byte counts, the second masks to 0x80 and does not, which gives one character.
    return std::count_if(utf8.cbegin(), utf8.cend(), [](char c) { return (uchar(c) & 0xC0) != 0x80; });
}

// The longest string a binding may put into a text run: any string value of an instance or of a set action.
qint64 longestString(const Document &document)
{
    qint64 longest = 0;
    const auto take = [&longest](const Value &value) {
        if (value.kind == PropertyKind::String)
            longest = std::max(longest, characters(value.text));
    };
    for (const ViewModel &viewModel : document.viewModels) {
        for (const Instance &instance : viewModel.instances)
            std::for_each(instance.values.cbegin(), instance.values.cend(), take);
    }
    for (const Artboard &artboard : document.artboards) {
        for (const StateMachine &machine : artboard.stateMachines) {
            // The values that listener and key-binding actions carry count as well, since they can
            // replace the strings the instances start with.
            for (const Listener &listener : machine.listeners) {
                for (const Action &action : listener.actions)
                    take(action.value);
            }
            for (const KeyBinding &binding : machine.keyBindings) {
                for (const Action &action : binding.actions)
                    take(action.value);
            }
        }
    }
    return longest;
}

// What one artboard instance makes, its nested instances included.
struct ArtboardWeight
{
    qint64 nodes = 0;
    qint64 vertices = 0;
    qint64 glyphs = 0;
    qint64 stops = 0;

    // Clamps after each sum, so the figures stay bounded however many nested artboards are added.
    void add(const ArtboardWeight &other)
    {
        nodes = saturated(nodes + other.nodes, format::MaxArtboardNodes);
        vertices = saturated(vertices + other.vertices, format::MaxPathVertices);
        glyphs = saturated(glyphs + other.glyphs, format::MaxGlyphs);
        stops = saturated(stops + other.stops, format::MaxGradientStops);
    }
    // Takes the maximum of each figure on its own, so the result may match no single artboard: 10
    // nodes with 500 vertices and 40 nodes with 20 vertices give 40 and 500. It is an upper bound
    // for whichever artboard is chosen.
    void takeLargest(const ArtboardWeight &other)
    {
        nodes = std::max(nodes, other.nodes);
        vertices = std::max(vertices, other.vertices);
        glyphs = std::max(glyphs, other.glyphs);
        stops = std::max(stops, other.stops);
    }
};

// Artboard instances only nest as deep as the reader allows, so a plain walk with one weight per artboard ends.
class ArtboardExpansion
{
public:
    explicit ArtboardExpansion(const Document &document)
        : m_document(document), m_longestString(longestString(document)), m_weights(document.artboards.size())
    {
    }

    ArtboardWeight largest()
    {
        // The plain weights have to be complete first, because the second pass puts their maximum
        // in place of each bound nested artboard.
        ArtboardWeight plain;
        for (qsizetype i = 0; i < m_document.artboards.size(); ++i)
            plain.takeLargest(weight(qint32(i)));
        // A binding may put any artboard into a nested node; what it puts there has no bindings applied.
        ArtboardWeight bound = plain;
        for (const Artboard &artboard : m_document.artboards)
            bound.takeLargest(withBoundArtboards(artboard, plain));
        return bound;
    }

    // The bindings and conditions an artboard reads per advance: its own and those of one of its state machines.
    static qint64 bindings(const Artboard &artboard)
    {
        qint64 conditions = 0;
        for (const StateMachine &machine : artboard.stateMachines) {
            qint64 count = 0;
            for (const Layer &layer : machine.layers) {
                for (const Transition &transition : layer.transitions)
                    count += transition.conditions.size();
            }
            // Machines are compared, not added up: 10 bindings and two machines with 30 and 50
            // conditions give 60.
            conditions = std::max(conditions, count);
        }
        return artboard.bindings.size() + conditions;
    }

private:
    ArtboardWeight own(const Artboard &artboard) const
    {
        // For a text-run binding the slot is the index of the run within its node, so the pair
        // names one run.
        QSet<std::pair<qint32, qint32>> boundRuns;
        for (const Binding &binding : artboard.bindings) {
            if (binding.target == Target::TextRun)
                boundRuns.insert({ binding.node, binding.slot });
        }
        // One for the artboard itself and one for each of its nodes. A nested-artboard node counts
        // here as a node; what it contains is added by weight or withBoundArtboards.
        ArtboardWeight total{ .nodes = 1 + artboard.nodes.size() };
        for (qsizetype n = 0; n < artboard.nodes.size(); ++n) {
            const Node &node = artboard.nodes.at(n);
            qint64 vertices = 0;
            // Only a path of points brings its own vertex list; a path of another kind counts as 4
            // vertices.
            for (const Path &path : node.paths)
                vertices += path.kind == PathKind::Points ? path.vertices.size() : 4;
            qint64 stops = 0;
            for (const Paint &paint : node.paints)
                stops += paint.style == PaintStyle::Solid ? 0 : paint.stops.size();
            qint64 glyphs = 0;
            for (qsizetype r = 0; r < node.runs.size(); ++r) {
                const bool bound = boundRuns.contains({ qint32(n), qint32(r) });
                // A bound run may still show its own text, so the longer of the two counts: 5
                // characters with a longest string of 40 count 40 when bound and 5 when not.
                glyphs += std::max(characters(node.runs.at(r).text), bound ? m_longestString : 0);
            }
            // One share for the shape's outline and one for each paint: 100 vertices with two
            // paints count 300. Glyphs and stops are clamped by add.
            total.add(ArtboardWeight{ .vertices = saturated(vertices * (1 + node.paints.size()), format::MaxPathVertices),
                                      .glyphs = glyphs,
                                      .stops = stops });
        }
        return total;
    }

    // Measures an artboard with the nested artboards the file names, once, and answers from
    // m_weights afterwards. That list gets its length at construction and does not grow, so the
    // references held across the recursion and returned to callers stay valid.
    const ArtboardWeight &weight(qint32 artboard)
    {
        std::optional<ArtboardWeight> &known = m_weights[artboard];
        if (known)
            return *known;
        const Artboard &definition = m_document.artboards.at(artboard);
        ArtboardWeight total = own(definition);
        for (const Node &node : definition.nodes) {
            if (node.kind == NodeKind::NestedArtboard)
                total.add(weight(node.artboard));
        }
        // Stored only once the nested weights are in, so a stored weight is a finished one.
        known = total;
        return *known;
    }

    // Weighs an artboard as if its bindings had already swapped in the largest artboard there is.
    // Only its own nested nodes are treated this way; deeper levels come from plain weights.
    ArtboardWeight withBoundArtboards(const Artboard &artboard, const ArtboardWeight &largestPlain)
    {
        QList<bool> bound(artboard.nodes.size(), false);
        for (const Binding &binding : artboard.bindings) {
            // A binding whose node is outside the artboard's list marks nothing, as there is no
            // flag for it.
            if (binding.target == Target::Artboard && binding.node >= 0 && binding.node < bound.size())
                bound[binding.node] = true;
        }
        ArtboardWeight total = own(artboard);
        for (qsizetype n = 0; n < artboard.nodes.size(); ++n) {
            const Node &node = artboard.nodes.at(n);
            // The largest plain weight is at least that of the artboard the file names, in each
            // figure, so it covers the node before and after the binding applies.
            if (node.kind == NodeKind::NestedArtboard)
                total.add(bound.at(n) ? largestPlain : weight(node.artboard));
        }
        return total;
    }

    const Document &m_document;
    const qint64 m_longestString;
    QList<std::optional<ArtboardWeight>> m_weights;
};

// Nested view models and list items refer only to earlier view models, so one pass in order measures every
// instance: each one's count, depth and values come from instances measured before it.
class ViewModelExpansion
{
public:
    // The starting figures are those of an instance with nothing nested: it counts itself and is
    // one level deep.
    struct Measure
    {
        qint64 count = 1;
        qint64 depth = 1;
        qint64 values = 0;
    };

    explicit ViewModelExpansion(const Document &document)
    {
        for (const ViewModel &viewModel : document.viewModels)
            measure(viewModel);
    }

    const Measure &largest() const { return m_largest; }

private:
    void measure(const ViewModel &viewModel)
    {
        // Entry 0 is an instance made without a source; entry i + 1 the file's instance i.
        QList<Measure> measures;
        measures.reserve(viewModel.instances.size() + 1);
        // The entry without a source comes first, which is why lookups add 1 to an instance index.
        measures.append(measureInstance(viewModel, nullptr));
        for (const Instance &instance : viewModel.instances)
            measures.append(measureInstance(viewModel, &instance));
        // The sourceless entry takes part in the maximum too, so a view model without instances in
        // the file is still measured.
        for (const Measure &m : measures) {
            m_largest.count = std::max(m_largest.count, m.count);
            m_largest.depth = std::max(m_largest.depth, m.depth);
            m_largest.values = std::max(m_largest.values, m.values);
        }
        // Appended only when finished, so the position in m_measures equals the view model's index
        // and a reference finds only earlier ones.
        m_measures.append(std::move(measures));
    }

    // As the instance's constructor makes them: a nested instance per nested property, an item per list item.
    Measure measureInstance(const ViewModel &viewModel, const Instance *instance) const
    {
        Measure total{ .values = saturated(viewModel.properties.size(), format::MaxViewModelSlots) };
        // Counts and values add up, while depth follows the deepest branch. Nested instances with
        // counts 3 and 5 and depths 2 and 4 give a count of 1 + 3 + 5 = 9 and a depth of 5.
        const auto add = [&total](const Measure &nested) {
            total.count = saturated(total.count + nested.count, format::MaxViewModelInstances);
            total.depth = std::max(total.depth, saturated(nested.depth + 1, format::MaxViewModelDepth));
            total.values = saturated(total.values + nested.values, format::MaxViewModelSlots);
        };
        for (qsizetype p = 0; p < viewModel.properties.size(); ++p) {
            const Property &property = viewModel.properties.at(p);
            // An index of -1 becomes entry 0, the nested instance made without a source, and index
            // 2 becomes entry 3. Without a source here, the nested one has none either.
            if (property.kind == PropertyKind::ViewModel)
                add(m_measures.at(property.reference).at(instance ? instance->values.at(p).index + 1 : 0));
            // Without a source a list has no items. An item listed twice is added twice, as each
            // entry makes its own instance.
            if (property.kind == PropertyKind::List && instance) {
                for (qint32 item : instance->values.at(p).items)
                    add(m_measures.at(property.reference).at(item + 1));
            }
        }
        return total;
    }

    QList<QList<Measure>> m_measures; // per view model, per instance
    // Starts from zeros instead of the struct's ones, so a document without view models measures
    // as nothing.
    Measure m_largest{ .count = 0, .depth = 0 };
};

// What the embedded images would decode to, read from their headers alone.
qint64 embeddedImagePixels(const Document &document)
{
    qint64 pixels = 0;
    for (const Asset &asset : document.assets) {
        if (asset.kind != AssetKind::Image || !asset.embedded)
            continue;
        // QBuffer takes a non-const array; this copy shares its data with the asset, so the image
        // bytes are not duplicated.
        QByteArray bytes = *asset.embedded;
        QBuffer buffer(&bytes);
        const QSize size = QImageReader(&buffer).size();
        // An image whose header gives no size adds nothing here. Widening before the
        // multiplication matters: 65,536 x 65,536 is past what an int holds.
        if (size.isValid())
            pixels = saturated(pixels + qint64(size.width()) * size.height(), format::MaxImagePixels);
    }
    return pixels;
}

} // namespace

InstanceUsage InstanceBudget::measure(const Document &document)
{
    const ArtboardWeight artboards = ArtboardExpansion(document).largest();
    qint64 bindings = 0;
    for (const Artboard &artboard : document.artboards)
        bindings = std::max(bindings, ArtboardExpansion::bindings(artboard));
    const ViewModelExpansion::Measure viewModels = ViewModelExpansion(document).largest();
    return InstanceUsage{ .artboardNodes = artboards.nodes,
                          .pathVertices = artboards.vertices,
                          .glyphs = artboards.glyphs,
                          .gradientStops = artboards.stops,
                          .bindings = bindings,
                          .viewModelInstances = viewModels.count,
                          .viewModelDepth = viewModels.depth,
                          .viewModelSlots = viewModels.values,
                          .imagePixels = embeddedImagePixels(document) };
}

ImportResult InstanceBudget::check(const Document &document)
{
    const InstanceUsage usage = measure(document);
    // The order decides which result is reported: a document past both the node and the glyph
    // limit gives TooManyArtboardNodes. A figure exactly at its limit passes.
    const std::pair<bool, ImportResult> limits[] = {
        { usage.artboardNodes > format::MaxArtboardNodes, ImportResult::TooManyArtboardNodes },
        { usage.pathVertices > format::MaxPathVertices, ImportResult::TooManyPathVertices },
        { usage.glyphs > format::MaxGlyphs, ImportResult::TooManyGlyphs },
        { usage.gradientStops > format::MaxGradientStops, ImportResult::TooManyGradientStops },
        { usage.bindings > format::MaxBindings, ImportResult::TooManyBindings },
        { usage.viewModelDepth > format::MaxViewModelDepth, ImportResult::ViewModelsTooDeep },
        { usage.viewModelInstances > format::MaxViewModelInstances, ImportResult::TooManyViewModelInstances },
        { usage.viewModelSlots > format::MaxViewModelSlots, ImportResult::TooManyViewModelSlots },
        { usage.imagePixels > format::MaxImagePixels, ImportResult::TooManyImagePixels },
    };
    for (const auto &[past, result] : limits) {
        if (past)
            return result;
    }
    return ImportResult::Success;
}

// Charges nothing, but records a refusal, so one image that does not fit makes later charges fail
// as well. The first reason is kept, because both tests run only while the result is still
// Success.
bool AssetBudget::admitsImage(qint64 pixels)
{
    if (m_result == ImportResult::Success && pixels > format::MaxImagePixelsEach)
        m_result = ImportResult::ImageTooLarge;
    // Compares with what is left: after 60,000,000 pixels, 7,108,864 remain of 67,108,864, so an
    // image of 8,000,000 is refused although it is within the limit for one image.
    if (m_result == ImportResult::Success && pixels > format::MaxImagePixels - m_imagePixels)
        m_result = ImportResult::TooManyImagePixels;
    return m_result == ImportResult::Success;
}

bool AssetBudget::chargeImage(qint64 pixels)
{
    // Tested again even if admitsImage was asked before, since that call may have gone by the
    // header's size and this one by the decoded size.
    if (!admitsImage(pixels))
        return false;
    m_imagePixels += pixels;
    return true;
}

bool AssetBudget::holdsFont(const QByteArray &bytes) const
{
    // Compares addresses, so a QByteArray that still shares the charged data counts as held and
    // equal bytes elsewhere do not. The set does not keep the bytes alive.
    return m_fonts.contains(bytes.constData());
}

bool AssetBudget::chargeFont(const QByteArray &bytes)
{
    // Comes before the lookup, so after a failure even a font already charged is refused.
    if (m_result != ImportResult::Success)
        return false;
    // Shared bytes are paid for once: a 2 MB font handed to three assets takes 2 MB.
    if (holdsFont(bytes))
        return true;
    if (bytes.size() > format::MaxFontBytes - m_fontBytes) {
        m_result = ImportResult::TooManyFontBytes;
        return false;
    }
    m_fontBytes += bytes.size();
    m_fonts.insert(bytes.constData());
    return true;
}

} // namespace riv

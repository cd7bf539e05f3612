#include "rivinstancebudget.h"

#include "rivformat.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace riv {

namespace {

qint64 saturated(qint64 value, qint64 limit)
{
    return std::min(value, limit + 1);
}

// Artboard instances only nest as deep as the reader allows, so a plain walk with one count per artboard ends.
class ArtboardExpansion
{
public:
    explicit ArtboardExpansion(const Document &document)
        : m_document(document), m_nodes(document.artboards.size(), -1)
    {
    }

    qint64 largest()
    {
        qint64 plain = 0;
        for (qsizetype i = 0; i < m_document.artboards.size(); ++i)
            plain = std::max(plain, nodes(qint32(i)));
        // A binding may put any artboard into a nested node; what it puts there has no bindings applied.
        qint64 bound = 0;
        for (const Artboard &artboard : m_document.artboards)
            bound = std::max(bound, withBoundArtboards(artboard, plain));
        return std::max(plain, bound);
    }

private:
    qint64 nodes(qint32 artboard)
    {
        qint64 &count = m_nodes[artboard];
        if (count >= 0)
            return count;
        const Artboard &definition = m_document.artboards.at(artboard);
        qint64 total = 1 + definition.nodes.size();
        for (const Node &node : definition.nodes) {
            if (node.kind == NodeKind::NestedArtboard)
                total = saturated(total + nodes(node.artboard), format::MaxArtboardNodes);
        }
        count = saturated(total, format::MaxArtboardNodes);
        return count;
    }

    qint64 withBoundArtboards(const Artboard &artboard, qint64 largestPlain)
    {
        QList<bool> bound(artboard.nodes.size(), false);
        for (const Binding &binding : artboard.bindings) {
            if (binding.target == Target::Artboard && binding.node >= 0 && binding.node < bound.size())
                bound[binding.node] = true;
        }
        qint64 total = 1 + artboard.nodes.size();
        for (qsizetype n = 0; n < artboard.nodes.size(); ++n) {
            const Node &node = artboard.nodes.at(n);
            if (node.kind == NodeKind::NestedArtboard)
                total = saturated(total + (bound.at(n) ? largestPlain : nodes(node.artboard)), format::MaxArtboardNodes);
        }
        return total;
    }

    const Document &m_document;
    QList<qint64> m_nodes;
};

// Nested view models and list items refer only to earlier view models, so one pass in order measures every
// instance: each one's count and depth come from instances measured before it.
class ViewModelExpansion
{
public:
    explicit ViewModelExpansion(const Document &document)
    {
        for (const ViewModel &viewModel : document.viewModels)
            measure(viewModel);
    }

    qint64 instances() const { return m_largestCount; }
    qint64 depth() const { return m_largestDepth; }

private:
    struct Measure
    {
        qint64 count = 1;
        qint64 depth = 1;
    };

    void measure(const ViewModel &viewModel)
    {
        // Entry 0 is an instance made without a source; entry i + 1 the file's instance i.
        QList<Measure> measures;
        measures.reserve(viewModel.instances.size() + 1);
        measures.append(measureInstance(viewModel, nullptr));
        for (const Instance &instance : viewModel.instances)
            measures.append(measureInstance(viewModel, &instance));
        for (const Measure &m : measures) {
            m_largestCount = std::max(m_largestCount, m.count);
            m_largestDepth = std::max(m_largestDepth, m.depth);
        }
        m_measures.append(std::move(measures));
    }

    Measure measureInstance(const ViewModel &viewModel, const Instance *instance) const
    {
        Measure total;
        const auto add = [&total](const Measure &nested) {
            total.count = saturated(total.count + nested.count, format::MaxViewModelInstances);
            total.depth = std::max(total.depth, saturated(nested.depth + 1, format::MaxViewModelDepth));
        };
        for (qsizetype p = 0; p < viewModel.properties.size(); ++p) {
            const Property &property = viewModel.properties.at(p);
            if (property.kind == PropertyKind::ViewModel)
                add(m_measures.at(property.reference).at(instance ? instance->values.at(p).index + 1 : 0));
            if (property.kind == PropertyKind::List && instance) {
                for (qint32 item : instance->values.at(p).items)
                    add(m_measures.at(property.reference).at(item + 1));
            }
        }
        return total;
    }

    QList<QList<Measure>> m_measures; // per view model, per instance
    qint64 m_largestCount = 0;
    qint64 m_largestDepth = 0;
};

// What the embedded images would decode to, read from their headers alone.
qint64 embeddedImagePixels(const Document &document)
{
    qint64 pixels = 0;
    for (const Asset &asset : document.assets) {
        if (asset.kind != AssetKind::Image || !asset.embedded)
            continue;
        QByteArray bytes = *asset.embedded;
        QBuffer buffer(&bytes);
        const QSize size = QImageReader(&buffer).size();
        if (size.isValid())
            pixels = saturated(pixels + qint64(size.width()) * size.height(), format::MaxImagePixels);
    }
    return pixels;
}

} // namespace

InstanceUsage InstanceBudget::measure(const Document &document)
{
    const ViewModelExpansion viewModels(document);
    return InstanceUsage{ .artboardNodes = ArtboardExpansion(document).largest(),
                          .viewModelInstances = viewModels.instances(),
                          .viewModelDepth = viewModels.depth(),
                          .imagePixels = embeddedImagePixels(document) };
}

ImportResult InstanceBudget::check(const Document &document)
{
    const InstanceUsage usage = measure(document);
    if (usage.artboardNodes > format::MaxArtboardNodes)
        return ImportResult::TooManyArtboardNodes;
    if (usage.viewModelDepth > format::MaxViewModelDepth)
        return ImportResult::ViewModelsTooDeep;
    if (usage.viewModelInstances > format::MaxViewModelInstances)
        return ImportResult::TooManyViewModelInstances;
    if (usage.imagePixels > format::MaxImagePixels)
        return ImportResult::TooManyImagePixels;
    return ImportResult::Success;
}

} // namespace riv

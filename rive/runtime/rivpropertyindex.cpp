/*
 * Resolves slash-separated names to properties through a hash built once from the document. locate
 * walks the names and records an index at each step; property replays those indices without
 * touching names, and resolve joins the two. The results of resolve and property point into the
 * document, so they last only as long as its lists stay unchanged.
 */
#include "rivpropertyindex.h"

namespace riv {

PropertyIndex::PropertyIndex(const Document &document) : m_document(document)
{
    for (qsizetype v = 0; v < document.viewModels.size(); ++v) {
        const QList<Property> &properties = document.viewModels.at(v).properties;
        // Runs backwards because insert replaces an earlier entry: of two properties with one
        // name, the first in the list is written last and wins.
        for (qsizetype i = properties.size() - 1; i >= 0; --i)
            m_byName.insert({ qint32(v), properties.at(i).name }, i);
    }
}

const Property *PropertyIndex::resolve(qint32 viewModel, QByteArrayView path) const
{
    const std::optional<PropertyPath> located = locate(viewModel, path);
    return located ? &property(*located) : nullptr;
}

std::optional<PropertyPath> PropertyIndex::locate(qint32 viewModel, QByteArrayView path) const
{
    PropertyPath located{ .viewModel = viewModel };
    for (;;) {
        // Checked on every round, since the index may come from a property's reference as well as
        // from the caller.
        if (viewModel < 0 || viewModel >= m_document.viewModels.size())
            return std::nullopt;
        const qsizetype slash = path.indexOf('/');
        const QByteArrayView name = slash < 0 ? path : path.first(slash);
        const auto found = m_byName.constFind({ viewModel, name.toByteArray() });
        if (found == m_byName.cend())
            return std::nullopt;
        located.steps.append(qint32(*found));
        if (slash < 0)
            return located;
        const Property &property = m_document.viewModels.at(viewModel).properties.at(*found);
        // More names follow, so this property must lead into another view model; a path through a
        // number or a text finds nothing.
        if (property.kind != PropertyKind::ViewModel)
            return std::nullopt;
        viewModel = property.reference;
        path = path.sliced(slash + 1);
    }
}

const Property &PropertyIndex::property(const PropertyPath &path) const
{
    qint32 viewModel = path.viewModel;
    // Stops one short of the end: for steps 2, 0 it follows the reference of property 2, then the
    // return takes property 0 there. The steps must not be empty.
    for (qsizetype i = 0; i + 1 < path.steps.size(); ++i)
        viewModel = m_document.viewModels.at(viewModel).properties.at(path.steps.at(i)).reference;
    return m_document.viewModels.at(viewModel).properties.at(path.steps.last());
}

} // namespace riv

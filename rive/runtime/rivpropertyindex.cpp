#include "rivpropertyindex.h"

namespace riv {

PropertyIndex::PropertyIndex(const Document &document) : m_document(document)
{
    m_byName.reserve(document.viewModels.size());
    for (const ViewModel &viewModel : document.viewModels) {
        QHash<QByteArray, qsizetype> byName;
        for (qsizetype i = viewModel.properties.size() - 1; i >= 0; --i)
            byName.insert(viewModel.properties.at(i).name, i);
        m_byName.append(byName);
    }
}

const Property *PropertyIndex::resolve(qint32 viewModel, QByteArrayView path) const
{
    for (;;) {
        if (viewModel < 0 || viewModel >= m_byName.size())
            return nullptr;
        const qsizetype slash = path.indexOf('/');
        const QByteArrayView name = slash < 0 ? path : path.first(slash);
        const auto found = m_byName.at(viewModel).constFind(name.toByteArray());
        if (found == m_byName.at(viewModel).cend())
            return nullptr;
        const Property &property = m_document.viewModels.at(viewModel).properties.at(*found);
        if (slash < 0)
            return &property;
        if (property.kind != PropertyKind::ViewModel)
            return nullptr;
        viewModel = property.reference;
        path = path.sliced(slash + 1);
    }
}

} // namespace riv

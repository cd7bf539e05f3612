#include "rivpropertyindex.h"

namespace riv {

PropertyIndex::PropertyIndex(const Document &document) : m_document(document)
{
    for (qsizetype v = 0; v < document.viewModels.size(); ++v) {
        const QList<Property> &properties = document.viewModels.at(v).properties;
        for (qsizetype i = properties.size() - 1; i >= 0; --i)
            m_byName.insert({ qint32(v), properties.at(i).name }, i);
    }
}

const Property *PropertyIndex::resolve(qint32 viewModel, QByteArrayView path) const
{
    for (;;) {
        if (viewModel < 0 || viewModel >= m_document.viewModels.size())
            return nullptr;
        const qsizetype slash = path.indexOf('/');
        const QByteArrayView name = slash < 0 ? path : path.first(slash);
        const auto found = m_byName.constFind({ viewModel, name.toByteArray() });
        if (found == m_byName.cend())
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

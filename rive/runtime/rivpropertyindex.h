#pragma once

#include "rivdocument.h"

#include <QByteArrayView>
#include <QHash>

namespace riv {

// Finds the property a view-model path names: a property name, or names through nested view models joined by
// "/". Each lookup takes a step per name, however many properties the view models have.
class PropertyIndex
{
public:
    // The document's view models must stay as they are while the index is used.
    explicit PropertyIndex(const Document &document);

    // The property the path names in the view model at that index, or null.
    const Property *resolve(qint32 viewModel, QByteArrayView path) const;

private:
    const Document &m_document;
    // The first property of each name, by view model and name: one table for all, so that many small view
    // models cost no more than their properties.
    QHash<std::pair<qint32, QByteArray>, qsizetype> m_byName;
};

} // namespace riv

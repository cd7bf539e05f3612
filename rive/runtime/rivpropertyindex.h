#pragma once

#include "rivdocument.h"

#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <optional>

namespace riv {

// A path resolved once against a view model: the index of the property at each step through nested view models,
// the last one the property the path names.
struct PropertyPath
{
    qint32 viewModel = -1; // the view model the path starts from
    QList<qint32> steps{};
};

// Finds the property a view-model path names: a property name, or names through nested view models joined by
// "/". Each lookup takes a step per name, however many properties the view models have.
class PropertyIndex
{
public:
    // The document's view models must stay as they are while the index is used.
    explicit PropertyIndex(const Document &document);

    // The property the path names in the view model at that index, or null.
    const Property *resolve(qint32 viewModel, QByteArrayView path) const;
    // The steps to that property, or nothing.
    std::optional<PropertyPath> locate(qint32 viewModel, QByteArrayView path) const;
    // The property the steps end at; the path must be one located here.
    const Property &property(const PropertyPath &path) const;

private:
    const Document &m_document;
    // The first property of each name, by view model and name: one table for all, so that many small view
    // models cost no more than their properties.
    QHash<std::pair<qint32, QByteArray>, qsizetype> m_byName;
};

} // namespace riv

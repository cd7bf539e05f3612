#pragma once

#include "rivdocument.h"

#include <QByteArrayView>

namespace riv {

// A view-model path: a property name, or names through nested view models joined by "/".
class PropertyPath
{
public:
    // The property the path names in the view model at that index, or null.
    static const Property *resolve(const Document &document, qint32 viewModel, QByteArrayView path);
};

} // namespace riv

#pragma once

#include "rivdocument.h"
#include "rivreader.h"

namespace riv {

// What the instances of a document would take once made: a small file can describe far more than it holds, as
// nested artboards and nested view models multiply and images decode to many times their bytes. Each count
// saturates just past its limit, so a measurement ends quickly whatever the file describes.
struct InstanceUsage
{
    qint64 artboardNodes = 0; // the most nodes one artboard instance makes, its nested artboards included
    qint64 viewModelInstances = 0; // the most instances one view-model instance makes, itself included
    qint64 viewModelDepth = 0; // how deep those instances nest, the outermost counting as 1
    qint64 imagePixels = 0; // the embedded images' pixels, all together, as their headers give them
};

class InstanceBudget
{
public:
    static InstanceUsage measure(const Document &document);
    // Success, or the first limit the document goes past.
    static ImportResult check(const Document &document);
};

} // namespace riv

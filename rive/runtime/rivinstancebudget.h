#pragma once

#include "rivdocument.h"
#include "rivreader.h"

#include <QByteArray>
#include <QSet>

namespace riv {

// What the instances of a document would take once made: a small file can describe far more than it holds, as
// nested artboards and nested view models multiply, paints copy their shape's path and images decode to many
// times their bytes. Each count saturates just past its limit, so a measurement ends quickly whatever the file
// describes.
struct InstanceUsage
{
    // The most one artboard instance makes, its nested artboards included:
    qint64 artboardNodes = 0;
    qint64 pathVertices = 0; // each shape's vertices times one more than its paints
    qint64 glyphs = 0; // its texts' characters, a bound run at the longest string the file holds
    qint64 gradientStops = 0;
    qint64 bindings = 0; // its bindings and the conditions of its largest state machine, read at every advance
    // The most one view-model instance makes, its nested instances and items included:
    qint64 viewModelInstances = 0; // itself included
    qint64 viewModelDepth = 0; // the outermost counting as 1
    qint64 viewModelSlots = 0; // property values
    qint64 imagePixels = 0; // the embedded images' pixels, all together, as their headers give them
};

class InstanceBudget
{
public:
    static InstanceUsage measure(const Document &document);
    // Success, or the first limit the document goes past.
    static ImportResult check(const Document &document);
};

// What a file's decoded assets take, charged as each is decoded, against the same limits for embedded assets and
// for those a loader finds: images by the pixels they decoded to, fonts by their bytes, bytes that several fonts
// share once.
class AssetBudget
{
public:
    // Whether an image that size fits what is left; one that does not puts the budget past its limit.
    bool admitsImage(qint64 pixels);
    bool chargeImage(qint64 pixels);
    // Whether these same bytes (not a copy) were charged as a font already.
    bool holdsFont(const QByteArray &bytes) const;
    bool chargeFont(const QByteArray &bytes);
    // Success, or the first limit a charge went past; nothing is charged after that.
    ImportResult result() const { return m_result; }

private:
    qint64 m_imagePixels = 0;
    qint64 m_fontBytes = 0;
    QSet<const char *> m_fonts;
    ImportResult m_result = ImportResult::Success;
};

} // namespace riv

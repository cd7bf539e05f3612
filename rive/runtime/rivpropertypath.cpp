/*
 * Resolves a slash-separated path by scanning the properties of each view model in turn, with no
 * table kept between calls, so the cost grows with the number of properties passed.
 */
#include "rivpropertypath.h"

namespace riv {

const Property *PropertyPath::resolve(const Document &document, qint32 viewModel, QByteArrayView path)
{
    const Property *found = nullptr;
    for (;;) {
        if (viewModel < 0 || viewModel >= document.viewModels.size())
            return nullptr;
        const qsizetype slash = path.indexOf('/');
        const QByteArrayView name = slash < 0 ? path : path.first(slash);
        found = nullptr;
        // The first property of a name wins, as in the index.
        for (const Property &property : document.viewModels.at(viewModel).properties) {
            if (property.name == name) {
                found = &property;
                break;
            }
        }
        // Ends the walk for a missing name, giving null, and for the last name, giving its
        // property whatever its kind.
        if (!found || slash < 0)
            return found;
        if (found->kind != PropertyKind::ViewModel)
            return nullptr;
        viewModel = found->reference;
        path = path.sliced(slash + 1);
    }
}

} // namespace riv

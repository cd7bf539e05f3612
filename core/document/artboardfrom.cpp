/*
 * Copies the artboard value and overwrites its position and size; the document itself is not
 * changed.
 */
#include "artboardfrom.h"

#include "document.h"

ArtboardRect artboardFrom(const Document* document, const QRect& rect)
{
    ArtboardRect artboard = document->artboardRect();
    artboard.x = rect.x();
    artboard.y = rect.y();
    artboard.width = rect.width();
    artboard.height = rect.height();
    return artboard;
}

#pragma once

#include "artboardrect.h"

#include <QRect>

class Document;

// The document's artboard value with the geometry of the rectangle and the rest as it stands.
ArtboardRect artboardFrom(const Document* document, const QRect& rect);

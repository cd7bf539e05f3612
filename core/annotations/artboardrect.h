#pragma once

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

// The artboard size as the width and height inputs edit it.
struct ArtboardRect
{
    Q_GADGET
    QML_VALUE_TYPE(artboardRect)

    Q_PROPERTY(int x MEMBER x)
    Q_PROPERTY(int y MEMBER y)
    Q_PROPERTY(int width MEMBER width)
    Q_PROPERTY(int height MEMBER height)
    Q_PROPERTY(bool locked MEMBER locked)
    Q_PROPERTY(int maxValue MEMBER maxValue)

public:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // The aspect lock of the width and height inputs.
    bool locked = false;
    // Upper bound of the inputs.
    int maxValue = 8192;

    friend bool operator==(const ArtboardRect& a, const ArtboardRect& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height
            && a.locked == b.locked && a.maxValue == b.maxValue;
    }
};

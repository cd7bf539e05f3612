#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

// The Inter faces that annotation text is measured and drawn in. The program carries the static
// instances of the family in its resources: Qt 6.4 has no variable-font axes, so the weight axis
// becomes the font weight and Qt's font matching picks the nearest face. Measuring and drawing both
// build their font here, so both land on the same face, or on the same fallback when Inter is missing.
class AnnotationFonts
{
public:
    // The bundled font files, as resource paths.
    static QStringList resourcePaths();
    // Adds the bundled files to the application font database once per process and returns the
    // families they provide; a file that does not load is reported and left out.
    static QStringList registerBundledFonts();
    // A font of the family at that pixel size, with the weight axis (1 to 1000) as its weight.
    static QFont font(const QString& family, double weightAxis, int pixelSize, bool italic);
};

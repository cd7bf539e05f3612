/*
 * Finds the bundled font files, loads them into Qt's font database and builds the fonts.
 * registerBundledFonts() loads through a static local, so later calls return the first result.
 */
#include "annotationfonts.h"

#include "logger.h"

#include <QDir>
#include <QFontDatabase>

namespace {

constexpr auto kFontFolder = ":/qt/qml/com/orvendale/components/assets";

QStringList loadBundledFonts()
{
    QStringList families;
    for (const QString& path : AnnotationFonts::resourcePaths()) {
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0) {
            KLOG_WARN(QStringLiteral("AnnotationFonts"), QStringLiteral("Failed to load font from: %1").arg(Logger::quoted(path)));
            continue;
        }
        for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
            // Several files can belong to one family, which is listed once.
            if (!families.contains(family))
                families.append(family);
        }
    }
    return families;
}

}

QStringList AnnotationFonts::resourcePaths()
{
    const QDir folder(QString::fromLatin1(kFontFolder));
    QStringList paths;
    for (const QString& name : folder.entryList({QStringLiteral("Inter-*.otf")}, QDir::Files, QDir::Name))
        paths.append(folder.filePath(name));
    return paths;
}

QStringList AnnotationFonts::registerBundledFonts()
{
    static const QStringList families = loadBundledFonts();
    return families;
}

QFont AnnotationFonts::font(const QString& family, double weightAxis, int pixelSize, bool italic)
{
    QFont font(family);
    // Qt refuses a pixel size of zero or less, so the font then keeps its default size.
    if (pixelSize > 0)
        font.setPixelSize(pixelSize);
    // An axis value of 400.6 becomes 401, 0 becomes 1 and 1200 becomes 1000, which keeps the
    // weight within Qt's range.
    font.setWeight(static_cast<QFont::Weight>(qBound(1, qRound(weightAxis), 1000)));
    font.setItalic(italic);
    return font;
}

/*
 * Registers the two font files with Qt and, from the families the regular file reports, decides
 * whether requests for "Inter" need a substitute.
 */
#include "startupfonts.h"

#include "logger.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace {
const QString kCategory = QStringLiteral("Main");
const QString kInter = QStringLiteral("Inter");
}

void StartupFonts::load(const QString& regularPath, const QString& italicPath)
{
    const int regular = QFontDatabase::addApplicationFont(regularPath);
    const int italic = QFontDatabase::addApplicationFont(italicPath);

    if (regular >= 0) {
        // The id is valid here, since addApplicationFont() returns -1 on failure. The italic's
        // families are not read: the substitution rests on the regular file alone.
        QStringList families = QFontDatabase::applicationFontFamilies(regular);
        families.removeDuplicates();
        KLOG_INFO(kCategory, QStringLiteral("Loaded Inter font families: %1").arg(families.join(QStringLiteral(", "))));
        // With families of just "Inter Text", for example, "Inter" maps to "Inter Text"; a list
        // that holds "Inter" itself needs no mapping.
        if (!families.isEmpty() && !families.contains(kInter)) {
            KLOG_INFO(kCategory, QStringLiteral("Creating font substitution: %1 -> %2").arg(kInter, families.first()));
            QFont::insertSubstitution(kInter, families.first());
        }
    } else {
        KLOG_WARN(kCategory, QStringLiteral("Failed to load Inter font from: %1").arg(regularPath));
    }
    if (italic < 0)
        KLOG_WARN(kCategory, QStringLiteral("Failed to load Inter Italic font from: %1").arg(italicPath));
}

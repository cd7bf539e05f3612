#pragma once

#include <QString>

// The UI's text face, added to the application font database at start-up. When the file's family
// has another name, "Inter" is substituted by it so that UI text asking for Inter still gets it.
namespace StartupFonts {

inline constexpr char RegularPath[] = ":/qt/qml/com/orvendale/components/assets/Inter-Regular.otf";
inline constexpr char ItalicPath[] = ":/qt/qml/com/orvendale/components/assets/Inter-Italic.otf";

// Adds both files; a file that fails is logged and skipped.
void load(const QString& regularPath = QLatin1String(RegularPath),
          const QString& italicPath = QLatin1String(ItalicPath));

}

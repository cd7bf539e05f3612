#pragma once

#include <QSizeF>
#include <QString>

// Every icon component of the UI module, with its design size and default colour. An icon added to the
// module gets its row here; the form test fails for an icon file without one.
struct IconRow
{
    const char* name;
    double width;
    double height;
    const char* defaultColor;
    // The side of the square design grid, where it is larger than the design size.
    double grid = 0;
    // Design units the figure reaches above its item: drawn there, since icons are never clipped.
    double inkAbove = 0;
};

inline constexpr IconRow kIcons[] = {
    {"capture_delayed", 24, 24, "#ffffffff", 1200},
    {"capture_ocr", 24, 24, "#ffffffff", 1200},
    {"capture_qr", 24, 24, "#ffffffff", 1200},
    {"capture_region", 24, 24, "#ffffffff", 1200},
    {"capture_screen", 24, 24, "#ffffffff", 1200},
    {"capture_scrolling", 24, 24, "#ffffffff", 1200},
    {"capture_window", 24, 24, "#ffffffff", 1200},
    {"check", 8, 9, "#ffb5b9b5"},
    {"copy", 17, 17, "#FFFFFF"},
    {"down_caret", 8, 6, "#FFFFFF"},
    {"drag", 11, 17, "#FFFFFF"},
    {"error", 16, 16, "#C80000"},
    {"external_link", 1200, 1200, "#ffffff"},
    {"info", 16, 16, "#1680A6"},
    {"kestrelio_logo_wordmark", 69, 13, "#FFFFFF"},
    {"lock", 12, 14, "#FFFFFF"},
    {"panel_convex_corner", 7, 6, "#000000"},
    {"pin", 20, 20, "#FFFFFF"},
    {"save", 24, 24, "#ffffffff", 1200},
    {"share", 14, 17, "#FFFFFF"},
    {"success", 16, 16, "#00C825"},
    {.name = "unlock", .width = 12, .height = 14, .defaultColor = "#FFFFFF", .inkAbove = 0.75},
    {"warning", 16, 16, "#DCC600"},
};

inline const QString kIconUrlPrefix = QStringLiteral("qrc:/qt/qml/com/orvendale/components/icons/");

inline QSizeF gridOf(const IconRow& row)
{
    return row.grid > 0 ? QSizeF(row.grid, row.grid) : QSizeF(row.width, row.height);
}

inline QString iconUrl(const char* name)
{
    return kIconUrlPrefix + QLatin1String(name) + QStringLiteral(".qml");
}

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
    // Design units the figure reaches past each side of its item: drawn there, since icons are never clipped.
    double inkAbove = 0;
    double inkRight = 0;
    double inkBelow = 0;
    double inkLeft = 0;
    // Colours of the icon's own besides `color` (theme greys, an accent part): not all its ink takes `color`.
    bool ownColours = false;
    // The transform sits on the icon's Shape, not on its root item.
    bool scaleOnShape = false;
    // The side of the square the render check draws in, where three times the design size is too large.
    double renderedAt = 0;
};

inline constexpr IconRow kIcons[] = {
    {"add_image", 28, 21, "#ffffffff"},
    {"arrow", 24, 24, "#FFFFFF"},
    {.name = "blur", .width = 30, .height = 21, .defaultColor = "#808080", .ownColours = true},
    {"capture_delayed", 24, 24, "#ffffffff", 1200},
    {"capture_ocr", 24, 24, "#ffffffff", 1200},
    {"capture_qr", 24, 24, "#ffffffff", 1200},
    {"capture_region", 24, 24, "#ffffffff", 1200},
    {"capture_screen", 24, 24, "#ffffffff", 1200},
    {"capture_scrolling", 24, 24, "#ffffffff", 1200},
    {"capture_window", 24, 24, "#ffffffff", 1200},
    {"check", 8, 9, "#ffb5b9b5"},
    {.name = "chrome_macos", .width = 6, .height = 8, .defaultColor = "#FFFFFF", .scaleOnShape = true},
    {.name = "chrome_windows", .width = 8, .height = 8, .defaultColor = "#FFFFFF", .scaleOnShape = true},
    {"copy", 17, 17, "#FFFFFF"},
    {"counter_bullet", 30, 30, "#ffffffff"},
    {"crop", 30, 21, "#ffffffff"},
    {"cursor", 24, 24, "#FFFFFF"},
    {"down_caret", 8, 6, "#FFFFFF"},
    {"drag", 11, 17, "#FFFFFF"},
    {"ellipse", 24, 24, "#FFFFFF"},
    {"error", 16, 16, "#C80000"},
    {"external_link", 1200, 1200, "#ffffff"},
    {"highlight", 24, 24, "#FFFFFF"},
    {"info", 16, 16, "#1680A6"},
    {.name = "keslogo", .width = 2048, .height = 2048, .defaultColor = "#FFFFFF", .renderedAt = 96},
    {"kestrelio_logo_wordmark", 69, 13, "#FFFFFF"},
    {"kestrelio_wordmark", 53, 11, "#FFFFFF"},
    {"line", 24, 24, "#FFFFFF"},
    {"lock", 12, 14, "#FFFFFF"},
    {.name = "media", .width = 24, .height = 24, .defaultColor = "#FFFFFF", .inkRight = 2, .inkLeft = 2},
    {.name = "orvendale_wordmark", .width = 97, .height = 38, .defaultColor = "#BCBCBC", .inkAbove = 0.03},
    {"panel_convex_corner", 7, 6, "#000000"},
    {"pen", 24, 24, "#FFFFFF"},
    {"pin", 20, 20, "#FFFFFF"},
    {"rectangle", 24, 24, "#FFFFFF"},
    {.name = "redact", .width = 30, .height = 21, .defaultColor = "#808080", .ownColours = true},
    {"save", 24, 24, "#ffffffff", 1200},
    {.name = "scrub", .width = 30, .height = 20, .defaultColor = "#ffffffff", .ownColours = true},
    {"share", 14, 17, "#FFFFFF"},
    {"social_facebook", 24, 24, "#ffffff"},
    {"social_instagram", 24, 24, "#ffffff"},
    {"social_linkedin", 56.693, 56.693, "#ffffff"},
    {"social_threads", 24, 24, "#ffffff"},
    {"social_x", 24, 24, "#ffffff"},
    {"spotlight", 30, 21, "#ff000000"},
    {"sticky_note", 24, 24, "#ffffffff"},
    {"store_apple", 13, 16, "#FFFFFF"},
    {"store_windows", 13, 13, "#FFFFFF"},
    {"success", 16, 16, "#00C825"},
    {"text", 24, 24, "#FFFFFF"},
    {.name = "unlock", .width = 12, .height = 14, .defaultColor = "#FFFFFF", .inkAbove = 0.75},
    {"warning", 16, 16, "#DCC600"},
    {"windows_key", 16, 16, "#ffffff"},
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

// The row of an icon by its name, or null.
inline const IconRow* iconRow(const QString& name)
{
    for (const IconRow& row : kIcons) {
        if (name == QLatin1String(row.name))
            return &row;
    }
    return nullptr;
}

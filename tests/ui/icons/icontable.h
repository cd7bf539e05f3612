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
    {"close", 10, 10, "#FFFFFF"},
    {"copy", 17, 17, "#FFFFFF"},
    {"counter_bullet", 30, 30, "#ffffffff"},
    {"crop", 30, 21, "#ffffffff"},
    {"cursor", 24, 24, "#FFFFFF"},
    {"down_caret", 8, 6, "#FFFFFF"},
    {"drag", 11, 17, "#FFFFFF"},
    {"edit", 24, 24, "#FFFFFF", 1200},
    {"ellipse", 24, 24, "#FFFFFF"},
    {"error", 16, 16, "#C80000"},
    {"external_link", 1200, 1200, "#ffffff"},
    {"highlight", 24, 24, "#FFFFFF"},
    {"history_arrow", 7, 7, "#FFFFFF"},
    {"image_broken", 24, 24, "#ffffffff"},
    {"info", 16, 16, "#1680A6"},
    {"kestrelio_logo_wordmark", 69, 13, "#FFFFFF"},
    {"line", 24, 24, "#FFFFFF"},
    {"lock", 12, 14, "#FFFFFF"},
    {.name = "media", .width = 24, .height = 24, .defaultColor = "#FFFFFF", .inkRight = 2, .inkLeft = 2},
    {"media_frames", 14, 14, "#ffffffff", 1200},
    {"minus", 10, 10, "#FFFFFF"},
    {"panel_convex_corner", 7, 6, "#000000"},
    {"panel_folder", 24, 24, "#ffffffff", 1200},
    {"panel_settings", 24, 24, "#ffffffff", 1200},
    {"pause", 10, 11, "#ffffff"},
    {"pen", 24, 24, "#FFFFFF"},
    {"permissions/accessibility", 1200, 1200, "#ffffff"},
    {"permissions/checkmark", 1200, 1200, "#ffffff"},
    {"permissions/quicklook", 1200, 1200, "#ffffff"},
    {"permissions/recording", 1200, 1200, "#ffffff"},
    {"pin", 20, 20, "#FFFFFF"},
    {"play", 9, 10, "#ffffff"},
    {"plus", 10, 10, "#FFFFFF"},
    {"rectangle", 24, 24, "#FFFFFF"},
    {.name = "redact", .width = 30, .height = 21, .defaultColor = "#808080", .ownColours = true},
    {"save", 24, 24, "#ffffffff", 1200},
    {.name = "scrub", .width = 30, .height = 20, .defaultColor = "#ffffffff", .ownColours = true},
    {"share", 14, 17, "#FFFFFF"},
    {"spotlight", 30, 21, "#ff000000"},
    {"sticky_note", 24, 24, "#ffffffff"},
    {"success", 16, 16, "#00C825"},
    {"text", 24, 24, "#FFFFFF"},
    {"trash", 24, 24, "#ffffffff", 1200},
    {.name = "unlock", .width = 12, .height = 14, .defaultColor = "#FFFFFF", .inkAbove = 0.75},
    {.name = "up_right_arrow", .width = 9, .height = 9, .defaultColor = "#FFFFFF", .inkRight = 0.7, .inkBelow = 0.7},
    {"warning", 16, 16, "#DCC600"},
    {"warning_fill", 16, 16, "#DCC600", 1200},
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

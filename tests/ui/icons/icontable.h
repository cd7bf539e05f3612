#pragma once

#include <QSizeF>
#include <QString>

// Every icon component of the UI module, with its design size and default colour. An icon added to the
// module gets its row here; the form test fails for an icon file without one.
// How an icon maps its design grid onto its item.
enum class IconScaling {
    Item,      // a Scale on the root item
    Shape,     // a Scale on its Shape, which keeps the grid's size
    Fill,      // no grid: a rectangle that fills the item
    None,      // no scale: drawn at its design size from the top-left corner
};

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
    IconScaling scaling = IconScaling::Item;
    // The side of the square the render check draws in, where three times the design size is too large.
    double renderedAt = 0;
};

inline constexpr IconRow kIcons[] = {
    {"add_image", 28, 21, "#ffffffff"},
    {.name = "align_center", .width = 10, .height = 7, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::None},
    {.name = "align_left", .width = 10, .height = 7, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::None},
    {.name = "align_right", .width = 10, .height = 7, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::None},
    {"arrow", 24, 24, "#FFFFFF"},
    {.name = "arrow_size", .width = 12, .height = 12, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::Fill},
    {"bg_gradient", 10, 10, "#FFFFFF"},
    {"bg_image", 10, 10, "#FFFFFF"},
    {"bg_none", 10, 10, "#FFFFFF"},
    {"bg_solid", 10, 10, "#FFFFFF"},
    {.name = "blur", .width = 30, .height = 21, .defaultColor = "#808080", .ownColours = true},
    {.name = "bold", .width = 8, .height = 10, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::None},
    {.name = "bulleted_list", .width = 11, .height = 12, .defaultColor = "#ffbcbcbc", .inkLeft = 0.00585938},
    {"capture_delayed", 24, 24, "#ffffffff", 1200},
    {"capture_ocr", 24, 24, "#ffffffff", 1200},
    {"capture_qr", 24, 24, "#ffffffff", 1200},
    {"capture_region", 24, 24, "#ffffffff", 1200},
    {"capture_screen", 24, 24, "#ffffffff", 1200},
    {"capture_scrolling", 24, 24, "#ffffffff", 1200},
    {"capture_window", 24, 24, "#ffffffff", 1200},
    {"check", 8, 9, "#ffb5b9b5"},
    {"close", 10, 10, "#FFFFFF"},
    {.name = "chrome_none", .width = 10, .height = 10, .defaultColor = "#FFFFFF", .scaling = IconScaling::Shape},
    {.name = "color", .width = 12, .height = 12, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::Fill},
    {"color_config", 15, 14, "#ffffffff"},
    {.name = "constraint", .width = 11, .height = 11, .defaultColor = "#FFFFFF", .grid = 1200, .scaling = IconScaling::Shape},
    {.name = "chrome_macos", .width = 6, .height = 8, .defaultColor = "#FFFFFF", .scaling = IconScaling::Shape},
    {.name = "chrome_windows", .width = 8, .height = 8, .defaultColor = "#FFFFFF", .scaling = IconScaling::Shape},
    {"copy", 17, 17, "#FFFFFF"},
    {"counter_bullet", 30, 30, "#ffffffff"},
    {"counter_size", 8, 8, "#ff6e6e6e"},
    {"crop", 30, 21, "#ffffffff"},
    {"cursor", 24, 24, "#FFFFFF"},
    {.name = "dim_h", .width = 6, .height = 8, .defaultColor = "#FFFFFF", .scaling = IconScaling::Shape},
    {.name = "dim_w", .width = 10, .height = 6, .defaultColor = "#FFFFFF", .scaling = IconScaling::Shape},
    {"down_caret", 8, 6, "#FFFFFF"},
    {"drag", 11, 17, "#FFFFFF"},
    {"edit", 24, 24, "#FFFFFF", 1200},
    {.name = "drop", .width = 7, .height = 10, .defaultColor = "#FFFFFF", .scaling = IconScaling::Shape},
    {"ellipse", 24, 24, "#FFFFFF"},
    {"error", 16, 16, "#C80000"},
    {"external_link", 1200, 1200, "#ffffff"},
    {"eyedropper", 19, 18, "#ffffffff"},
    {.name = "fill_color", .width = 12, .height = 12, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::Fill},
    {"font_selection", 9, 12, "#ffbcbcbc"},
    {"font_size", 13, 10, "transparent"},
    {"highlight", 24, 24, "#FFFFFF"},
    {"history_arrow", 7, 7, "#FFFFFF"},
    {"image_broken", 24, 24, "#ffffffff"},
    {"info", 16, 16, "#1680A6"},
    {.name = "italic", .width = 7, .height = 10, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::None},
    {.name = "keslogo", .width = 2048, .height = 2048, .defaultColor = "#FFFFFF", .renderedAt = 96},
    {"kestrelio_logo_wordmark", 69, 13, "#FFFFFF"},
    {"kestrelio_wordmark", 53, 11, "#FFFFFF"},
    {"line", 24, 24, "#FFFFFF"},
    {"lock", 12, 14, "#FFFFFF"},
    {.name = "media", .width = 24, .height = 24, .defaultColor = "#FFFFFF", .inkRight = 2, .inkLeft = 2},
    {"media_frames", 14, 14, "#ffffffff", 1200},
    {"minus", 10, 10, "#FFFFFF"},
    {.name = "orvendale_wordmark", .width = 97, .height = 38, .defaultColor = "#BCBCBC", .inkAbove = 0.03},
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
    {"pressure", 17, 21, "#ff6e6e6e"},
    {"rectangle", 24, 24, "#FFFFFF"},
    {.name = "redact", .width = 30, .height = 21, .defaultColor = "#808080", .ownColours = true},
    {"rounded_corners", 11, 11, "#ffbcbcbc"},
    {"save", 24, 24, "#ffffffff", 1200},
    {.name = "scrub", .width = 30, .height = 20, .defaultColor = "#ffffffff", .ownColours = true},
    {"shadow", 12, 12, "#ff6e6e6e"},
    {"share", 14, 17, "#FFFFFF"},
    {"social_facebook", 24, 24, "#ffffff"},
    {"social_instagram", 24, 24, "#ffffff"},
    {"social_linkedin", 56.693, 56.693, "#ffffff"},
    {"social_threads", 24, 24, "#ffffff"},
    {"social_x", 24, 24, "#ffffff"},
    {"spotlight", 30, 21, "#ff000000"},
    {"sticky_note", 24, 24, "#ffffffff"},
    {.name = "strikethrough", .width = 11, .height = 10, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::None},
    {"stroke_width", 10, 9, "#ff6e6e6e"},
    {"store_apple", 13, 16, "#FFFFFF"},
    {"store_windows", 13, 13, "#FFFFFF"},
    {"success", 16, 16, "#00C825"},
    {"text", 24, 24, "#FFFFFF"},
    {"trash", 24, 24, "#ffffffff", 1200},
    {.name = "underline", .width = 7, .height = 10, .defaultColor = "#ffbcbcbc", .scaling = IconScaling::None},
    {.name = "unlock", .width = 12, .height = 14, .defaultColor = "#FFFFFF", .inkAbove = 0.75},
    {.name = "up_right_arrow", .width = 9, .height = 9, .defaultColor = "#FFFFFF", .inkRight = 0.7, .inkBelow = 0.7},
    {"warning", 16, 16, "#DCC600"},
    {"warning_fill", 16, 16, "#DCC600", 1200},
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

#pragma once

#include <QColor>

// The card's colours by meaning, read from the application palette when they are drawn, so the card
// follows a switch between light and dark.
class PermissionCardPalette
{
public:
    enum Role { Label, SecondaryLabel, WindowBackground, Accent, Green };

    static QColor color(Role role);
    static QColor color(Role role, double alpha);
    static bool isDark();
};

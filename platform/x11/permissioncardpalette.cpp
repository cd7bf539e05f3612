/*
 * Maps colour roles to the application palette, read afresh on each call.
 */
#include "x11/permissioncardpalette.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// Secondary text is the label colour at half strength, as on the desktops that name it.
constexpr double kSecondaryLabelAlpha = 0.5;

}

QColor PermissionCardPalette::color(Role role)
{
    const QPalette palette = QGuiApplication::palette();
    switch (role) {
    case Label:
        return palette.color(QPalette::WindowText);
    case SecondaryLabel:
        // Goes through the overload below, which calls back with Label and so ends there.
        return color(Label, kSecondaryLabelAlpha);
    case WindowBackground:
        return palette.color(QPalette::Window);
    case Accent:
        return palette.color(QPalette::Highlight);
    case Green:
        return isDark() ? QColor(48, 209, 88) : QColor(52, 199, 89);
    }
    return {};
}

QColor PermissionCardPalette::color(Role role, double alpha)
{
    QColor result = color(role);
    // Scales the role's own alpha instead of replacing it: SecondaryLabel at 0.5 over an opaque
    // label gives 0.25.
    result.setAlphaF(float(result.alphaF() * alpha));
    return result;
}

bool PermissionCardPalette::isDark()
{
    const QPalette palette = QGuiApplication::palette();
    // Dark means the background is darker than its text.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

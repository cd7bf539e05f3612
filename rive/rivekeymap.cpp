/*
 * Translates Qt key codes and modifier flags into the runtime's numbers without keeping any state.
 * Keys are matched in three steps: characters whose code passes through, function keys by offset,
 * and the rest one by one.
 */
#include "rivekeymap.h"

#include <Qt>

namespace rive_key_map {

std::optional<int> fromQtKey(int qtKey)
{
    // Printable keys keep their (upper-case) code.
    if (qtKey == Qt::Key_Space || qtKey == Qt::Key_Apostrophe || (qtKey >= Qt::Key_Comma && qtKey <= Qt::Key_9)
        || qtKey == Qt::Key_Semicolon || qtKey == Qt::Key_Equal || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_BracketRight)
        || qtKey == Qt::Key_QuoteLeft)
        return qtKey;
    // Both runs are contiguous and in the same order, so an offset is enough: F1 gives 290 and F12
    // gives 301.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F25)
        return 290 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Escape:
        return 256;
    // The main and the keypad Enter key share one code and cannot be told apart afterwards.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 257;
    case Qt::Key_Tab:
        return 258;
    case Qt::Key_Backspace:
        return 259;
    case Qt::Key_Insert:
        return 260;
    case Qt::Key_Delete:
        return 261;
    case Qt::Key_Right:
        return 262;
    case Qt::Key_Left:
        return 263;
    case Qt::Key_Down:
        return 264;
    case Qt::Key_Up:
        return 265;
    case Qt::Key_PageUp:
        return 266;
    case Qt::Key_PageDown:
        return 267;
    case Qt::Key_Home:
        return 268;
    case Qt::Key_End:
        return 269;
    case Qt::Key_CapsLock:
        return 280;
    case Qt::Key_ScrollLock:
        return 281;
    case Qt::Key_NumLock:
        return 282;
    case Qt::Key_Print:
        return 283;
    case Qt::Key_Pause:
        return 284;
    case Qt::Key_Shift:
        return 340;
    case Qt::Key_Control:
        return 341;
    case Qt::Key_Alt:
        return 342;
    case Qt::Key_Meta:
        return 343;
    case Qt::Key_Menu:
        return 348;
    default:
        return std::nullopt;
    }
}

int fromQtModifiers(int qtModifiers)
{
    // Qt's Shift flag is bit 25, with Control, Alt and Meta right above it: Shift and Alt
    // together, 0x0A000000, give 5.
    return (qtModifiers >> 25) & 15;
}

} // namespace rive_key_map

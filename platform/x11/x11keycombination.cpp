#include "x11/x11keycombination.h"

#include <array>
#include <utility>

namespace {

constexpr xcb_keysym_t kKeysymReturn = 0xff0d;
constexpr xcb_keysym_t kKeysymKeypadEnter = 0xff8d;

// Keysyms from X11/keysymdef.h, for the named keys Qt codes differently.
constexpr std::array<std::pair<int, xcb_keysym_t>, 18> kNamedKeys{{
    {Qt::Key_Escape, 0xff1b},
    {Qt::Key_Tab, 0xff09},
    {Qt::Key_Backtab, 0xfe20},
    {Qt::Key_Backspace, 0xff08},
    {Qt::Key_Return, kKeysymReturn},
    {Qt::Key_Enter, kKeysymKeypadEnter},
    {Qt::Key_Insert, 0xff63},
    {Qt::Key_Delete, 0xffff},
    {Qt::Key_Pause, 0xff13},
    {Qt::Key_Print, 0xff61},
    {Qt::Key_Home, 0xff50},
    {Qt::Key_End, 0xff57},
    {Qt::Key_Left, 0xff51},
    {Qt::Key_Up, 0xff52},
    {Qt::Key_Right, 0xff53},
    {Qt::Key_Down, 0xff54},
    {Qt::Key_PageUp, 0xff55},
    {Qt::Key_PageDown, 0xff56},
}};

constexpr xcb_keysym_t kKeysymF1 = 0xffbe;

constexpr std::array<std::pair<Qt::KeyboardModifier, quint16>, 4> kModifiers{{
    {Qt::ShiftModifier, XCB_MOD_MASK_SHIFT},
    {Qt::ControlModifier, XCB_MOD_MASK_CONTROL},
    {Qt::AltModifier, XCB_MOD_MASK_1},
    {Qt::MetaModifier, XCB_MOD_MASK_4},
}};

}

QList<xcb_keysym_t> X11KeyCombination::keysyms() const
{
    if (keysym == kKeysymReturn)
        return {kKeysymReturn, kKeysymKeypadEnter};
    if (keysym == kKeysymKeypadEnter)
        return {kKeysymKeypadEnter, kKeysymReturn};
    return {keysym};
}

X11KeyCombination X11KeyCombination::fromKeySequence(const QKeySequence& sequence)
{
    if (sequence.isEmpty())
        return {};
    const QKeyCombination first = sequence[0];
    const xcb_keysym_t keysym = keysymForQtKey(first.key());
    if (keysym == 0)
        return {};
    return {keysym, x11Modifiers(first.keyboardModifiers())};
}

xcb_keysym_t X11KeyCombination::keysymForQtKey(int qtKey)
{
    // Printable Latin-1 keys share their codes with their keysyms.
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_ydiaeresis)
        return xcb_keysym_t(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return kKeysymF1 + xcb_keysym_t(qtKey - Qt::Key_F1);
    for (const auto& [key, keysym] : kNamedKeys) {
        if (key == qtKey)
            return keysym;
    }
    return 0;
}

quint16 X11KeyCombination::x11Modifiers(Qt::KeyboardModifiers modifiers)
{
    quint16 mask = 0;
    for (const auto& [qtModifier, x11Modifier] : kModifiers) {
        if (modifiers.testFlag(qtModifier))
            mask |= x11Modifier;
    }
    return mask;
}

Qt::KeyboardModifiers X11KeyCombination::qtModifiers(quint16 state)
{
    Qt::KeyboardModifiers modifiers;
    for (const auto& [qtModifier, x11Modifier] : kModifiers) {
        if (state & x11Modifier)
            modifiers |= qtModifier;
    }
    return modifiers;
}

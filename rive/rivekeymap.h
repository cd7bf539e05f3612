#pragma once

#include <optional>

// Qt key codes and keyboard modifiers as the animation runtime's key codes and modifier bits.
namespace rive_key_map {

// The runtime's code of a Qt key, or nothing for a key the runtime has no code for.
std::optional<int> fromQtKey(int qtKey);
// Shift 1, Control 2, Alt 4, Meta 8; the keypad and group-switch bits are dropped.
int fromQtModifiers(int qtModifiers);

} // namespace rive_key_map

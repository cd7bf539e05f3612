#pragma once

#include "keyconvention.h"

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <optional>

// The stored text of a global hotkey: modifier names and one key name joined by "+" ("Meta+Shift+2").
// The modifiers are "Ctrl", "Meta" (or "Cmd", the Command key), "Alt" and "Shift", in any order; the
// keys "A" to "Z", "0" to "9", "F1" to "F12", "Space", "Enter", "Tab", "Backspace", "Delete", "Home",
// "End", "PageUp", "PageDown", "Left", "Right", "Up", "Down" and "Print". Names are read in any letter
// case, as QKeySequence reads its own, so texts stored before keep their meaning.
namespace KeySequenceText {

// The combination the text stands for, with Qt's modifiers on a platform whose Command key is
// `qtCommandModifier`; none for the empty text, an empty part, an unknown name or a modifier named
// twice. "Enter" reads as Qt::Key_Return.
std::optional<QKeyCombination> read(const QString& text,
                                    Qt::KeyboardModifier qtCommandModifier = KeyConvention::commandModifier());

// The text read as a sequence of one key; empty when it does not read.
QKeySequence sequence(const QString& text);

// The key's name in the text; empty for a key that has none. The keypad's Enter is "Enter" too.
QString keyName(int qtKey);

// The combination's keys as `capCount` key caps show them on this desktop: the modifiers as the user
// reads them ("Ctrl", "Super", "Alt", "Shift", in that order), then the key. More keys than caps join the
// first ones with "+" on the first cap; fewer leave the first caps empty. All empty for a text that does
// not read.
QStringList keyCaps(const QString& text, int capCount);

// The combination as menus write it, with the key caps' names joined by "+" ("Super+Shift+2"); empty for
// a text that does not read.
QString shownText(const QString& text);

}

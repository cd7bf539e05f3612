#pragma once

#include <QString>
#include <Qt>

// Stored combinations name the Command key "Meta" and the Control key "Ctrl". Qt on macOS names
// them the other way round; on Linux the Command key is Super, which Qt calls Meta, so the
// conversion there is the identity. This is the one place that decides which naming applies.
namespace KeyConvention {

// Qt's modifier for the key stored as "Meta" (Command, or Super on Linux).
Qt::KeyboardModifier commandModifier();

// Qt's modifier for the key stored as "Ctrl".
Qt::KeyboardModifier controlModifier();

// The Command key as this desktop names it to the user: "Super" on Linux, "⌘" on macOS.
QString commandKeyName();

// A key pressed with the Command key, as the desktop writes it: "Super+Q", or "⌘Q" on macOS.
QString commandShortcutText(const QString& key);

}

#pragma once

#include <QKeySequence>
#include <QString>
#include <vector>

// One global hotkey: its id (a HotkeyIds value), where its combination is stored, its default
// combination and label, how it is registered and whether it needs the experimental switch.
struct HotkeyDef
{
    QString id;
    QString settingsKey;
    QString defaultSequence;
    QString label;
    // 1: the shell registers it directly; 0: it goes through the platform hotkey manager.
    qint32 viaQHotkey = 1;
    bool experimentalOnly = false;
};

// The thirteen hotkeys in their fixed order; built on first use and never changed.
const std::vector<HotkeyDef>& allHotkeys();

// The row with exactly this id, or null.
const HotkeyDef* findHotkey(const QString& id);

// Experimental rows are active only while experimental features are on.
bool hotkeyEnabled(const HotkeyDef& hotkey, bool experimentalFeatures);

// The stored combination as the key sequence a global hotkey is registered with; empty when the
// text names no combination.
QKeySequence qhotkeySequence(const QString& text);

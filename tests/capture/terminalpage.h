#pragma once

#include <QImage>

// A terminal's page after `seq 1 N`: one short number a line, light on dark, the rest of every row
// background. Lines are kTerminalLineHeight rows apart.
constexpr int kTerminalLineHeight = 17;
QImage terminalPage(int width, int height);

// A terminal's page of lines that differ only in their numbers: "line 00001 the quick brown fox jumps
// over the lazy dog", "line 00002 …", as far as `height` reaches, lines kTerminalLineHeight rows apart.
QImage numberedLinesPage(int width, int height);

#pragma once

#include <QImage>

// A terminal's page after `seq 1 N`: one short number a line, light on dark, the rest of every row
// background. Lines are kTerminalLineHeight rows apart.
constexpr int kTerminalLineHeight = 17;
QImage terminalPage(int width, int height);

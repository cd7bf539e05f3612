#pragma once

#include "toggleoption.h"

// The alignment and formatting toggle groups that the text and sticky-note annotations share.
class TextToggleOptions
{
public:
    enum Alignment { Left = 0, Center = 1, Right = 2 };
    enum Formatting { Bold = 0, Italic = 1, Underline = 2, Strikethrough = 3 };

    static QList<OptionItem> alignmentOptions();
    static QList<OptionItem> formattingOptions();

    // An alignment with exactly one selected index: the first given one when it names an option,
    // otherwise the fallback. An empty option list stands for the default alignment options.
    static ToggleOption singleAlignment(const ToggleOption& requested, int fallbackIndex);
    static bool isSelected(const ToggleOption& option, int index);
};

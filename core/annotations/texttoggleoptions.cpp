/*
 * Builds the alignment and formatting option lists and works out which entries are selected. An
 * entry's position is its index, so the order here must match the Alignment and Formatting enums.
 */
#include "texttoggleoptions.h"

#include <algorithm>

QList<OptionItem> TextToggleOptions::alignmentOptions()
{
    const QString group = QStringLiteral("alignment");
    return {
        {QStringLiteral("Left"), QStringLiteral("icons/align_left.qml"), group},
        {QStringLiteral("Center"), QStringLiteral("icons/align_center.qml"), group},
        {QStringLiteral("Right"), QStringLiteral("icons/align_right.qml"), group},
    };
}

QList<OptionItem> TextToggleOptions::formattingOptions()
{
    return {
        {QStringLiteral("Bold"), QStringLiteral("icons/bold.qml"), QString()},
        {QStringLiteral("Italic"), QStringLiteral("icons/italic.qml"), QString()},
        {QStringLiteral("Underline"), QStringLiteral("icons/underline.qml"), QString()},
        {QStringLiteral("Strikethrough"), QStringLiteral("icons/strikethrough.qml"), QString()},
    };
}

ToggleOption TextToggleOptions::singleAlignment(const ToggleOption& requested, int fallbackIndex)
{
    ToggleOption result;
    result.options = requested.options.isEmpty() ? alignmentOptions() : requested.options;
    int selection = fallbackIndex;
    if (!requested.indices.isEmpty()) {
        // An entry that is not a number converts to 0 and so selects the first option. With three
        // options, an index of 3 or -1 keeps the fallback, which is not itself checked.
        const int first = requested.indices.constFirst().toInt();
        if (first >= 0 && first < result.options.size())
            selection = first;
    }
    result.indices = {selection};
    return result;
}

bool TextToggleOptions::isSelected(const ToggleOption& option, int index)
{
    // Entries are compared as integers, so a 1 held as a double or as text still matches.
    return std::any_of(option.indices.cbegin(), option.indices.cend(),
                       [index](const QVariant& entry) { return entry.toInt() == index; });
}

/*
 * Translates between tool numbers and annotation type strings by scanning one table in both
 * directions, so the two lookups cannot disagree.
 */
#include "editortypes.h"

#include <array>
#include <utility>

namespace {

using ToolType = EditorTypes::ToolType;

// Holds function pointers, so a string is built only when a lookup asks for it. The count must
// equal the rows: a larger one would add a Select row with a null pointer, which stringToToolType
// would call for an unmatched string.
const std::array<std::pair<ToolType, QString (*)()>, 12> kAnnotationTools = {{
    {ToolType::Arrow, &EditorTypes::arrowType},
    {ToolType::Line, &EditorTypes::lineType},
    {ToolType::Text, &EditorTypes::textType},
    {ToolType::Rectangle, &EditorTypes::rectangleType},
    {ToolType::Ellipse, &EditorTypes::ellipseType},
    {ToolType::Spotlight, &EditorTypes::spotlightType},
    {ToolType::Redact, &EditorTypes::redactType},
    {ToolType::Pen, &EditorTypes::penType},
    {ToolType::Highlight, &EditorTypes::highlightType},
    {ToolType::Media, &EditorTypes::mediaType},
    {ToolType::Counter, &EditorTypes::counterType},
    {ToolType::StickyNote, &EditorTypes::stickyNoteType},
}};

} // namespace

EditorTypes::EditorTypes(QObject* parent)
    : QObject(parent)
{
}

QString EditorTypes::toolTypeToString(int toolType)
{
    for (const auto& [tool, typeString] : kAnnotationTools) {
        if (static_cast<int>(tool) == toolType)
            return typeString();
    }
    return {};
}

int EditorTypes::stringToToolType(const QString& typeString)
{
    for (const auto& [tool, toolTypeString] : kAnnotationTools) {
        if (toolTypeString() == typeString)
            return static_cast<int>(tool);
    }
    return static_cast<int>(ToolType::Select);
}

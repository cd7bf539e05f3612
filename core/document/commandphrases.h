#pragma once

#include <QString>

// The words an undo or redo text uses for what a command changed: the menu shows "Undo: Change Window
// Style", never a property's or a type's internal name.
namespace CommandPhrases {

// A property of the document or of an annotation: "windowChrome" gives "Window Style", and a name the
// table lacks is split into its words ("headLengthRatio" gives "Head Length Ratio").
QString property(const QString& propertyName);
// An annotation type: "sticky_note" gives "Sticky Note".
QString annotationType(const QString& type);

}

import QtQuick
import QtQuick.Shapes

// An annotation's shape drawn in one colour. Qt's geometry renderer, once given a transparent stroke
// colour, keeps the stroke's vertices in the colour before it and draws them so when the colour comes
// back: the paths take pathColor, which is never transparent, and the shape hides instead.
Shape {
    property color paintColor: "black"
    readonly property color pathColor: paintColor.a > 0 ? paintColor
                                                        : Qt.rgba(paintColor.r, paintColor.g, paintColor.b, 1)

    visible: paintColor.a > 0
}

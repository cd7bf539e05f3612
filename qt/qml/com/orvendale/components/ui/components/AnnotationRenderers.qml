import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The renderer component of each annotation type, which the canvas's rows load: kept apart from the canvas,
// whose own components stay bound to it, since the rows make these in a file of their own.
QtObject {
    readonly property var byType: ({
        [EditorTypes.arrowType]: arrowComponent,
        [EditorTypes.lineType]: lineComponent,
        [EditorTypes.rectangleType]: rectangleComponent,
        [EditorTypes.ellipseType]: ellipseComponent,
        [EditorTypes.penType]: penComponent,
        [EditorTypes.highlightType]: highlighterComponent,
        [EditorTypes.textType]: textComponent,
        [EditorTypes.stickyNoteType]: stickyNoteComponent,
        [EditorTypes.counterType]: counterComponent,
        [EditorTypes.redactType]: redactComponent,
        [EditorTypes.mediaType]: mediaComponent,
        [EditorTypes.spotlightType]: spotlightComponent
    })

    readonly property Component arrowComponent: ArrowRenderer {}
    readonly property Component lineComponent: LineRenderer {}
    readonly property Component rectangleComponent: RectangleRenderer {}
    readonly property Component ellipseComponent: EllipseRenderer {}
    readonly property Component penComponent: PenRenderer {}
    readonly property Component highlighterComponent: HighlighterRenderer {}
    readonly property Component textComponent: TextRenderer {}
    readonly property Component stickyNoteComponent: StickyNoteRenderer {}
    readonly property Component counterComponent: CounterRenderer {}
    readonly property Component redactComponent: RedactRenderer {}
    readonly property Component mediaComponent: MediaRenderer {}
    readonly property Component spotlightComponent: SpotlightRenderer {}
}

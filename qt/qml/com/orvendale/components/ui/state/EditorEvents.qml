pragma Singleton
import QtQuick
import com.orvendale.annotations

// The editor's event bus. A component raises a request here without knowing who acts on it; the owner of
// the matching state listens through a Connections element and acts. The bus keeps nothing between
// signals, and every handler runs before the raise returns, in the order of connection.
QtObject {
    // Tool selection
    signal selectModeRequested()
    signal toolRequested(string toolType)
    signal toolDeselected()
    signal toolPropertyDefaultRequested(string propertyName, var value)
    signal mediaImportRequested()
    signal mediaPasteRequested()

    // Annotation creation
    signal annotationAddRequested(string type, var properties)
    signal annotationStartRequested(string type, var properties)
    signal annotationActiveUpdateRequested(var properties)
    signal annotationEndRequested()
    signal strokePointAdded(real x, real y)
    signal constrainedStrokeUpdated(real x1, real y1, real x2, real y2)

    // Annotation edits
    signal annotationRemoveRequested(string annotationId)
    signal annotationUpdateRequested(string annotationId, var properties)
    signal annotationBatchUpdateRequested(var annotationIds, var properties)
    signal annotationControlPointUpdateRequested(string annotationId, string controlPointId, point position)
    signal annotationBoundsUpdateRequested(string annotationId, rect bounds, int source)
    signal annotationRotateRequested(var annotationIds, real angleDegrees, real snapIncrement)
    signal annotationFlipRequested(string annotationId, bool horizontal)
    signal bringToFrontRequested(string annotationId)
    signal sendToBackRequested(string annotationId)
    signal annotationMoveRequested(var annotationIds, point delta)
    signal annotationDragStarted(string annotationId, point startPos)
    signal annotationDragCompleted(string annotationId)

    // Frame, artboard and document
    signal rotateFrameRequested(bool clockwise)
    signal flipFrameRequested(bool horizontal)
    signal resetArtboardRequested()
    signal documentPropertyUpdateRequested(string propertyName, var value)
    signal artboardRectEditRequested(var newValue)
    signal artboardDragStarted(rect originalBounds)
    signal artboardBoundsUpdateRequested(rect originalBounds, rect newBounds)
    signal artboardBoundsCommitted(rect originalBounds, rect finalBounds)
    signal backgroundBoundsUpdateRequested(rect originalBounds, rect newBounds)
    signal backgroundBoundsCommitted(rect originalBounds, rect finalBounds)
    signal cropRepositionCommitted(rect originalCrop, rect newCrop, rect fixedBackground)
    signal cropRepositionDragEnded()

    // Undo and redo
    signal undoRequested()
    signal redoRequested()

    // Selection
    signal annotationClicked(string annotationId, bool multiSelect)
    signal clearSelectionRequested()
    signal selectAllByTypeRequested(string annotationType)
    signal backgroundClicked()
    signal selectionRectangleCompleted(rect selectionRect)

    // Drag gestures; the canvas wires its own gesture signals to the session directly.
    signal dragStarted(point position)
    signal dragUpdated(point startPoint, point currentPoint, real distance)
    signal dragEnded(point startPoint, point endPoint)
    signal clicked(point position)
    signal dragSessionEnded(int dragMode, string targetId)

    // Viewport
    signal zoomRequested(real factor, point anchor)
    signal setZoomRequested(real zoom, point anchor)
    signal setZoomToLevelRequested(real zoom)
    signal zoomInRequested()
    signal zoomOutRequested()
    signal resetZoomRequested()
    signal panRequested(point delta)
    signal setPanRequested(point position)
    signal fitToViewRequested(real width, real height, real viewWidth, real viewHeight)
    signal fitToWindowRequested()
    signal resetViewRequested()
    signal centerOnSelectionRequested(rect selectionRect, real viewWidth, real viewHeight)
    signal viewportInitializationRequested()
    signal viewportSizeChanged(real width, real height)

    // Canvas pointer input and cursor
    signal canvasPressed(point canvasPoint, int modifiers, int button)
    signal canvasPositionChanged(point canvasPoint, bool pressed, int modifiers)
    signal canvasReleased(point canvasPoint, int modifiers)
    signal canvasDoubleClicked(point canvasPoint)
    signal canvasExited()
    signal canvasCanceled()
    signal cursorShapeRequested(int cursorShape)

    // Editing, spotlights and the combined image
    signal editRequested(string annotationId)
    signal editFinished(string annotationId, string annotationType, var value, bool canceled)
    // An ended edit hands the keyboard back, so that the next key is a shortcut again.
    signal canvasFocusRequested()
    signal spotlightMaskUpdated(string annotationId, rect bounds, real angle, int shape, bool visible)
    signal spotlightMaskRemoved(string annotationId)
    signal combinedImageChanged(Item combinedImage)

    // Colour
    signal colorSelectorColorChanged(color newColor)
    signal colorPropertyValueChanged(string propertyName, color newColor)
    signal addFavoriteColorRequested(string hex)
    signal addToColorHistoryRequested(string hex)
    signal eyedropperColorPicked(color newColor)
    // A colour option's chip was tapped: the colour selector above the tool bar opens its colour controls.
    signal colorControlsRequested()

    // Export choices, popups, recognition and toasts
    signal exportScaleChangeRequested(real newScale)
    signal exportFormatChangeRequested(string newFormat)
    signal exportDpiChangeRequested(real newDpi)
    signal dismissPopupsRequested()
    signal ocrArtboardRequested()
    // Raised only by showToast.
    signal toastRequested(string title, string message, int state, int duration, string dismissKey)

    // Every argument may be left out; a duration of 0 leaves the length to the toast manager.
    function showToast(title: var, message: var, state: var, duration: var, dismissKey: var) {
        toastRequested(title === undefined ? "" : title,
                       message === undefined ? "" : message,
                       state === undefined ? EditorTypes.ToastState.Info : state,
                       duration === undefined ? 0 : duration,
                       dismissKey === undefined ? "" : dismissKey)
    }
}

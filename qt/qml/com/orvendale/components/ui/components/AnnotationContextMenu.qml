import QtQuick
import QtQuick.Controls.Basic
import com.orvendale.analytics
import com.orvendale.annotations
import com.orvendale.components
import "../utils/pluralize.js" as Pluralize

// The right-click menu of one annotation. Every item asks on the bus for its change and acts on the
// annotation that was right-clicked, whatever is selected; the menu itself edits nothing.
ThemedMenu {
    id: menu

    property string targetAnnotationId: ""
    property string targetAnnotationType: ""
    readonly property bool supportsLayerOrdering: targetAnnotationType !== EditorTypes.redactType
        && targetAnnotationType !== EditorTypes.spotlightType
    readonly property bool hasColorProperty: targetAnnotationType !== EditorTypes.mediaType
        && targetAnnotationType !== EditorTypes.redactType && targetAnnotationType !== EditorTypes.spotlightType
    readonly property bool isMedia: targetAnnotationType === EditorTypes.mediaType

    // An open menu stays where it is and only changes its target.
    function show(annotationId: var, annotationType: var): void {
        targetAnnotationId = annotationId
        targetAnnotationType = annotationType
        if (!opened)
            popup()
    }

    function pluralDisplayName(type) {
        if (!type)
            return ""
        return Pluralize.plural(type.charAt(0).toUpperCase() + type.slice(1))
    }

    function _record(name: var, properties: var): void {
        EditorSession.recordEvent(name, properties)
    }

    function _addColorToFavorites() {
        const document = EditorSession.currentDocument
        const model = document ? document.compositionModel : null
        const annotation = model ? model.getAnnotationObject(targetAnnotationId) : null
        if (annotation)
            EditorEvents.addFavoriteColorRequested(ColorUtil.toHex(annotation.color, true, true))
    }

    // A hidden row takes no room.
    component ItemRow: ThemedMenuItem {
        height: visible ? implicitHeight : 0
    }

    component ItemSeparator: MenuSeparator {
        height: visible ? implicitHeight : 0
        contentItem: Rectangle {
            implicitWidth: Theme.s(152)
            implicitHeight: 1
            color: Theme.colors.border
        }
    }

    ItemRow {
        objectName: "flipHorizontalItem"
        text: qsTr("Flip Horizontal")
        visible: menu.isMedia
        onTriggered: {
            EditorEvents.annotationFlipRequested(menu.targetAnnotationId, true)
            menu._record(AnalyticsEvents.uiAction, { [AnalyticsEvents.keyAction]: AnalyticsEvents.valFlipH })
        }
    }
    ItemRow {
        objectName: "flipVerticalItem"
        text: qsTr("Flip Vertical")
        visible: menu.isMedia
        onTriggered: {
            EditorEvents.annotationFlipRequested(menu.targetAnnotationId, false)
            menu._record(AnalyticsEvents.uiAction, { [AnalyticsEvents.keyAction]: AnalyticsEvents.valFlipV })
        }
    }
    ItemSeparator {
        objectName: "flipSeparator"
        visible: menu.isMedia
    }
    ItemRow {
        objectName: "bringToFrontItem"
        text: qsTr("Bring to Front")
        visible: menu.supportsLayerOrdering
        onTriggered: {
            EditorEvents.bringToFrontRequested(menu.targetAnnotationId)
            menu._record(AnalyticsEvents.layerChanged, { [AnalyticsEvents.keyAction]: AnalyticsEvents.valBringToFront })
        }
    }
    ItemRow {
        objectName: "sendToBackItem"
        text: qsTr("Send to Back")
        visible: menu.supportsLayerOrdering
        onTriggered: {
            EditorEvents.sendToBackRequested(menu.targetAnnotationId)
            menu._record(AnalyticsEvents.layerChanged, { [AnalyticsEvents.keyAction]: AnalyticsEvents.valSendToBack })
        }
    }
    ItemSeparator {
        objectName: "layerSeparator"
        visible: menu.supportsLayerOrdering
    }
    ItemRow {
        objectName: "addFavoriteColorItem"
        text: qsTr("Add color to favorites")
        visible: menu.hasColorProperty
        onTriggered: menu._addColorToFavorites()
    }
    ItemSeparator {
        objectName: "colorSeparator"
        visible: menu.hasColorProperty
    }
    ItemRow {
        objectName: "selectAllItem"
        text: qsTr("Select all %1").arg(menu.pluralDisplayName(menu.targetAnnotationType))
        onTriggered: {
            EditorEvents.selectAllByTypeRequested(menu.targetAnnotationType)
            menu._record(AnalyticsEvents.selectAll, { [AnalyticsEvents.keyType]: menu.targetAnnotationType })
        }
    }
    ItemSeparator {
        objectName: "deleteSeparator"
    }
    ItemRow {
        objectName: "deleteItem"
        text: qsTr("Delete")
        onTriggered: {
            EditorEvents.annotationRemoveRequested(menu.targetAnnotationId)
            menu._record(AnalyticsEvents.annotationDeleted, { [AnalyticsEvents.keyCount]: "1" })
        }
    }
}

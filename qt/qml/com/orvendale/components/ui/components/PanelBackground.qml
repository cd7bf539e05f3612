import QtQuick
import com.orvendale.annotations
import com.orvendale.components

// The background of the panels under the tool bar: the panel shape in its vertical gradient, inside a 1 px
// rim that runs from the panel colour at the top to an accent tint at the bottom. It takes no pointer input.
Item {
    id: root

    ToolOptionsPanelBackground {
        objectName: "borderLayer"
        anchors.fill: parent
        applyShader: true
        borderWidth: 0
        shaderTopColor: Theme.colors.menuBarBG
        shaderBottomColor: ColorUtil.mix(Theme.colors.menuBarBG, Theme.colors.accent, 50)
    }

    ToolOptionsPanelBackground {
        objectName: "contentLayer"
        anchors.fill: parent
        // The rim is a device-independent pixel at every UI scale.
        anchors.margins: 1
        applyShader: true
        borderWidth: 0
        shaderTopColor: Theme.colors.menuBarBG
        shaderBottomColor: Theme.colors.menuBarBGBorderSubtle
    }
}

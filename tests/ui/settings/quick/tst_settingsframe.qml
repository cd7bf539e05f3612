import QtQuick
import QtQuick.Layouts
import QtQuick.Window
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The page frame and the form row of every settings page: labels and their colon, the label edge shared by
// rows with and without an info button, row heights, the capped content slot, the centred column, the
// scroll bar's threshold and a tap that takes the focus away from a field.
UiTestCase {
    id: frameCase
    name: "SettingsFrame"
    when: windowShown

    // Rows and pages stand in a shown window, where taps reach them.
    Window {
        id: host
        width: 1000
        height: 600
        visible: true
    }

    Component {
        id: rowComponent

        FormRow {
            width: 800
        }
    }

    Component {
        id: blockComponent

        Rectangle {
            objectName: "block"
            implicitWidth: 100
            implicitHeight: 60
            color: "steelblue"
        }
    }

    Component {
        id: checkboxComponent

        ThemedCheckbox {
            text: "Box"
        }
    }

    Component {
        id: pageComponent

        SettingsTab {
            width: 1000
            height: 300
        }
    }

    Component {
        id: fixedRowComponent

        Item {
            Layout.fillWidth: true
            implicitHeight: 100
        }
    }

    Component {
        id: fieldComponent

        ThemedTextField {
            objectName: "field"
            Layout.fillWidth: true
        }
    }

    function makeRow(properties, parentItem) {
        const row = createTemporaryObject(rowComponent, parentItem ?? host.contentItem, properties)
        verify(row !== null)
        return row
    }

    function labelOf(row) {
        return findChild(row, "formRowLabel")
    }

    function rightEdge(item, within) {
        return item.mapToItem(within, item.width, 0).x
    }

    function test_labelEndsInAColonOnlyWhenThereIsOne_data() {
        return [
            { tag: "empty", label: "", shown: "" },
            { tag: "named", label: "Save directory", shown: "Save directory:" }
        ]
    }

    function test_labelEndsInAColonOnlyWhenThereIsOne(data) {
        compare(labelOf(makeRow({ label: data.label })).text, data.shown)
    }

    function test_labelsEndAtOneEdgeWithOrWithoutAnInfoButton() {
        const plain = makeRow({ label: "Performance" })
        const withInfo = makeRow({ label: "Performance", infoTooltip: "Explains it." })
        const info = findChild(withInfo, "formRowInfo")
        verify(info.visible)
        verify(!findChild(plain, "formRowInfo").visible)
        compare(rightEdge(labelOf(withInfo), withInfo), rightEdge(labelOf(plain), plain))
        compare(rightEdge(labelOf(plain), plain), 800 * 0.4 - Theme.spacing.sm)
        // The button stands just before its label.
        compare(rightEdge(info, withInfo) + Theme.spacing.sm, labelOf(withInfo).mapToItem(withInfo, 0, 0).x)
    }

    function test_rowHeightFollowsItsContent_data() {
        return [
            { tag: "checkbox", content: checkboxComponent, height: 24, topAlign: false },
            { tag: "60-high block", content: blockComponent, height: 60, topAlign: false },
            { tag: "60-high block, label on top", content: blockComponent, height: 60, topAlign: true }
        ]
    }

    function test_rowHeightFollowsItsContent(data) {
        const row = makeRow({ label: "Row", topAlignLabel: data.topAlign })
        const content = createTemporaryObject(data.content, findChild(row, "formRowContent"))
        verify(content !== null)
        tryCompare(row, "implicitHeight", data.height)
        row.height = row.implicitHeight
        const label = labelOf(row)
        const labelTop = label.mapToItem(row, 0, 0).y
        const contentTop = content.mapToItem(row, 0, 0).y
        if (data.topAlign)
            compare(labelTop, contentTop)
        else
            fuzzyCompare(labelTop + label.height / 2, row.height / 2, 1)
    }

    function test_contentSlotIsCapped_data() {
        return [
            { tag: "wide row", width: 800, slot: 316 },
            { tag: "narrow row", width: 400, slot: 400 - 160 - 8 }
        ]
    }

    function test_contentSlotIsCapped(data) {
        const row = makeRow({ label: "Row", width: data.width })
        const slot = findChild(row, "formRowContent")
        compare(slot.width, data.slot)
        compare(slot.x, data.width * 0.4 + Theme.spacing.sm)
    }

    function test_aCappedColumnIsCentred() {
        const page = createTemporaryObject(pageComponent, host.contentItem, { contentMaxWidth: 780 })
        const column = findChild(page, "settingsTabColumn")
        compare(column.width, 780)
        compare(column.x, 110)
    }

    function test_theScrollBarShowsOnlyWhenTheContentOverflows_data() {
        return [
            { tag: "1 px taller", rows: 3, extra: 1, bar: false },
            { tag: "one row more", rows: 4, extra: 0, bar: true }
        ]
    }

    function test_theScrollBarShowsOnlyWhenTheContentOverflows(data) {
        // Three rows of 100 with two gaps of 0 fill the 300-high viewport exactly.
        const page = createTemporaryObject(pageComponent, host.contentItem, { spacing: 0 })
        const column = findChild(page, "settingsTabColumn")
        for (let i = 0; i < data.rows; ++i)
            createTemporaryObject(fixedRowComponent, column)
        if (data.extra > 0)
            createTemporaryObject(fixedRowComponent, column, { implicitHeight: data.extra })
        const scroll = findChild(page, "settingsTabScrollView")
        tryCompare(page, "implicitHeight", data.rows * 100 + data.extra)
        compare(scroll._overflows, data.bar)
        compare(scroll.rightPadding > 0, data.bar)
        if (data.bar)
            compare(findChild(page, "settingsTabColumn").width, 1000 - scroll.rightPadding)
    }

    function test_aTapOnEmptyPageAreaTakesTheFocus() {
        const page = createTemporaryObject(pageComponent, host.contentItem)
        const field = createTemporaryObject(fieldComponent, findChild(page, "settingsTabColumn"))
        host.requestActivate()
        tryVerify(() => host.active)
        waitForRendering(page)
        field.forceActiveFocus()
        tryVerify(() => field.activeFocus)
        mouseClick(page, 500, 250)
        verify(!field.activeFocus)
        verify(page.activeFocus)
    }
}

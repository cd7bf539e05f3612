import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// Values that arrive from outside are shown and never sent back, by any tool option control.
Item {
    id: page
    width: 500
    height: 300

    Component {
        id: sliderComponent
        ToolOptionSlider {}
    }
    Component {
        id: checkboxComponent
        ToolOptionCheckbox { label: "Rounded" }
    }
    Component {
        id: comboComponent
        ToolOptionComboBox { model: ["Solid", "Dashed", "Dotted"] }
    }
    Component {
        id: toggleComponent
        ToolOptionToggleGroup { options: [{ label: "A", group: "g" }, { label: "B", group: "g" }, { label: "C" }] }
    }
    Component {
        id: dimensionComponent
        ToolOptionDimensionInput {}
    }

    UiTestCase {
        name: "ToolOptionNoEcho"
        when: windowShown

        // Rows: the control, the input property and the values given to it one after another, and a
        // check that the last one is shown.
        function test_valuesFromOutsideAreNeverSent_data() {
            return [
                { tag: "slider", component: sliderComponent, property: "value", values: [5, 42.5, 150, -3, 0],
                  shown: control => findChild(control, "toolOptionSliderField").text === "0" },
                { tag: "check box", component: checkboxComponent, property: "value", values: [true, false, true],
                  shown: control => findChild(control, "toolOptionCheckbox").checked },
                { tag: "combo box", component: comboComponent, property: "currentIndex", values: [2, 1, 5, -1, 0],
                  shown: control => findChild(control, "toolOptionCombo").currentIndex === 0 },
                { tag: "toggle group", component: toggleComponent, property: "currentValue",
                  values: [[0], [1, 2], [], [2]],
                  shown: control => findChild(control, "toolOptionToggle").selected === false },
                { tag: "dimension input", component: dimensionComponent, property: "value",
                  values: ['{"width": 300, "height": 200}', { width: 640, height: 480 }, "not json", '{"width": 5}'],
                  shown: control => findChild(control, "dimensionWidthField").text === "5" },
            ]
        }

        function test_valuesFromOutsideAreNeverSent(data) {
            const control = createTemporaryObject(data.component, page)
            verify(control)
            const sent = []
            for (const name of ["edited", "editingFinished", "toggled", "itemSelected"]) {
                if (control[name] !== undefined)
                    control[name].connect(function() { sent.push(name) })
            }
            for (const value of data.values) {
                control[data.property] = value
                wait(0)
            }
            verify(data.shown(control), "the last value is shown")
            wait(50)
            compare(sent, [])
        }
    }
}

import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The colour a colour option shows first; asked on every change of the options' model, it writes no log line.
UiTestCase {
    name: "PropertyValueUtil"

    function initTestCase() {
        logProbe.start()
    }

    function init() {
        logProbe.clear()
    }

    function test_getColorDefault_data() {
        return [
            { tag: "no value, default black", value: undefined, def: { "default": "#000000" }, expected: "#000000" },
            { tag: "empty value, no descriptor", value: "", def: undefined, expected: "#ff0000" },
            { tag: "half-transparent colour keeps its alpha", value: Qt.color("#800000ff"), def: { "default": "#000000" },
              expected: "#800000ff" },
            { tag: "colour name wins over the default", value: "#00ff00", def: { "default": "#000000" },
              expected: "#00ff00" },
            { tag: "null value, empty default", value: null, def: { "default": "" }, expected: "#ff0000" },
            { tag: "null descriptor", value: undefined, def: null, expected: "#ff0000" }
        ]
    }

    function test_getColorDefault(data) {
        const result = PropertyValueUtil.getColorDefault(data.value, data.def)
        compare(result.toString(), data.expected)
        compare(logProbe.linesOf("PropertyValueUtil"), [])
    }

    // A value that names no colour gives no colour: this Qt's parser raises an error naming the value,
    // and the default is not asked.
    function test_unknownNameIsNotReplacedByTheDefault() {
        let message = ""
        try {
            PropertyValueUtil.getColorDefault("notacolour", { "default": "#000000" })
        } catch (error) {
            message = String(error)
        }
        verify(message.indexOf("notacolour") >= 0, message)
        compare(logProbe.linesOf("PropertyValueUtil"), [])
    }
}

import QtQuick
import QtTest
import com.orvendale.components

// The colour a colour option shows first, with the two debug lines of each choice.
TestCase {
    name: "PropertyValueUtil"

    readonly property string prefix: "[DEBUG] [PropertyValueUtil] "

    function initTestCase() {
        logProbe.start()
    }

    function init() {
        logProbe.clear()
    }

    function test_getColorDefault_data() {
        return [
            { tag: "no value, default black", value: undefined, def: { "default": "#000000" }, expected: "#000000",
              lines: ["PropertyValueUtil.getColorDefault - controlValue: undefined propertyDef.default: #000000",
                      "Using propertyDef.default: #000000"] },
            { tag: "empty value, no descriptor", value: "", def: undefined, expected: "#ff0000",
              lines: ["PropertyValueUtil.getColorDefault - controlValue:  propertyDef.default: undefined",
                      "Using fallback red"] },
            { tag: "half-transparent colour keeps its alpha", value: Qt.color("#800000ff"), def: { "default": "#000000" },
              expected: "#800000ff",
              lines: ["PropertyValueUtil.getColorDefault - controlValue: #800000ff propertyDef.default: #000000",
                      "Using controlValue QColor converted: #800000ff"] },
            { tag: "colour name wins over the default", value: "#00ff00", def: { "default": "#000000" },
              expected: "#00ff00",
              lines: ["PropertyValueUtil.getColorDefault - controlValue: #00ff00 propertyDef.default: #000000",
                      "Using controlValue string: #00ff00"] },
            { tag: "null value, empty default", value: null, def: { "default": "" }, expected: "#ff0000",
              lines: ["PropertyValueUtil.getColorDefault - controlValue: null propertyDef.default: ",
                      "Using fallback red"] },
            { tag: "null descriptor", value: undefined, def: null, expected: "#ff0000",
              lines: ["PropertyValueUtil.getColorDefault - controlValue: undefined propertyDef.default: undefined",
                      "Using fallback red"] }
        ]
    }

    function test_getColorDefault(data) {
        const result = PropertyValueUtil.getColorDefault(data.value, data.def)
        compare(result.toString(), data.expected)
        compare(logProbe.linesOf("PropertyValueUtil"), data.lines.map(line => prefix + line))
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
        compare(logProbe.linesOf("PropertyValueUtil"), [
            prefix + "PropertyValueUtil.getColorDefault - controlValue: notacolour propertyDef.default: #000000",
            prefix + "Using controlValue string: notacolour"])
    }
}

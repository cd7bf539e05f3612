import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The Shift constraints of a creation or resize gesture, on points relative to its origin (y down).
UiTestCase {
    name: "GeometryUtils"

    function test_constrainToSquare_data() {
        return [
            { tag: "wider than tall, upwards", x: 30, y: -10, expected: Qt.point(30, -30) },
            { tag: "zero x counts as positive", x: 0, y: -5, expected: Qt.point(5, -5) },
            { tag: "taller than wide, to the left", x: -4, y: 7, expected: Qt.point(-7, 7) },
            { tag: "both negative", x: -12, y: -3, expected: Qt.point(-12, -12) },
            { tag: "origin", x: 0, y: 0, expected: Qt.point(0, 0) }
        ]
    }

    function test_constrainToSquare(data) {
        compare(GeometryUtils.constrainToSquare(Qt.point(data.x, data.y)), data.expected)
    }

    function degreesOf(point) {
        return Math.atan2(point.y, point.x) * 180 / Math.PI
    }

    // Rows: the direction in, the direction out. At a length of 100 the halfway directions are exact.
    function test_constrainToAngleSnapsDirection_data() {
        return [
            { tag: "22.5 goes up to 45", degrees: 22.5, snapped: 45 },
            { tag: "-22.5 goes up to 0", degrees: -22.5, snapped: 0 },
            { tag: "67.5 goes up to 90", degrees: 67.5, snapped: 90 },
            { tag: "-67.5 goes up to -45", degrees: -67.5, snapped: -45 },
            { tag: "just below 22.5", degrees: 22.4, snapped: 0 },
            { tag: "-135 stays", degrees: -135, snapped: -135 },
            { tag: "170 to 180", degrees: 170, snapped: 180 },
            { tag: "-100 to -90", degrees: -100, snapped: -90 }
        ]
    }

    function test_constrainToAngleSnapsDirection(data) {
        const radians = data.degrees * Math.PI / 180
        const endPoint = Qt.point(100 * Math.cos(radians), 100 * Math.sin(radians))
        compare(degreesOf(endPoint), data.degrees, "the fixture's direction")
        const result = GeometryUtils.constrainToAngle(endPoint)
        fuzzyCompare(Math.sqrt(result.x * result.x + result.y * result.y), 100, 1e-9)
        const snapped = degreesOf(result)
        // 180 and -180 are one direction.
        fuzzyCompare(Math.abs(data.snapped) === 180 ? Math.abs(snapped) : snapped, data.snapped, 1e-9)
    }

    function test_constrainToAngle_data() {
        return [
            { tag: "shallow to horizontal", x: 10, y: 3, expected: Qt.point(Math.sqrt(109), 0) },
            { tag: "diagonal up and left keeps -135", x: -10, y: -10, expected: Qt.point(-10, -10) },
            { tag: "steep down to straight down", x: 1, y: 10, expected: Qt.point(0, Math.sqrt(101)) },
            { tag: "below the length threshold", x: 0.0005, y: 0, expected: Qt.point(0.0005, 0) },
            { tag: "origin", x: 0, y: 0, expected: Qt.point(0, 0) }
        ]
    }

    function test_constrainToAngle(data) {
        const result = GeometryUtils.constrainToAngle(Qt.point(data.x, data.y))
        fuzzyCompare(result.x, data.expected.x, 1e-9)
        fuzzyCompare(result.y, data.expected.y, 1e-9)
    }

    function test_shallowResultIsAboutTenPointFourFour() {
        const result = GeometryUtils.constrainToAngle(Qt.point(10, 3))
        fuzzyCompare(result.x, 10.44, 0.005)
        fuzzyCompare(result.y, 0, 1e-9)
    }

    // An input below the threshold comes back untouched, not rebuilt from a direction.
    function test_tinyPointIsReturnedExactly() {
        compare(GeometryUtils.constrainToAngle(Qt.point(0.0005, 0.0003)), Qt.point(0.0005, 0.0003))
    }
}

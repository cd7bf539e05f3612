import QtQuick
import QtTest
import com.orvendale.testing
import "qrc:/qt/qml/com/orvendale/components/ui/utils/WindowShapes.js" as WindowShapes

// Window mask shapes turned about a point: the rows they give, against what the turned outline covers.
UiTestCase {
    name: "WindowShapes"

    function area(rows) {
        return rows.reduce((sum, r) => sum + r.width * r.height, 0)
    }

    // Whether the pixel centre lies inside the rectangle (x, y, width, height) turned about the origin.
    function insideTurned(px, py, rect, degrees, origin) {
        const a = -degrees * Math.PI / 180
        const dx = px + 0.5 - origin.x
        const dy = py + 0.5 - origin.y
        const x = origin.x + dx * Math.cos(a) - dy * Math.sin(a)
        const y = origin.y + dx * Math.sin(a) + dy * Math.cos(a)
        return x > rect.x && x < rect.x + rect.width && y > rect.y && y < rect.y + rect.height
    }

    function test_unturnedIsTheRoundedRectangle() {
        compare(WindowShapes.swungRoundedRect(35, 43, 130, 155, 20, 0, 35, 43),
                WindowShapes.roundedRect(35, 43, 130, 155, 20))
    }

    function test_quarterTurnAboutACorner() {
        // (0, 0, 10, 4) turned 90° clockwise about its top-left corner lies over x -4..0, y 0..10.
        const rows = WindowShapes.swungRoundedRect(0, 0, 10, 4, 0, 90, 0, 0)
        compare(rows.length, 10)
        rows.forEach((r, i) => compare(r, Qt.rect(-4, i, 4, 1)))
    }

    function test_turnedRectangleRows_data() {
        return [
            { tag: "card, 8° about its top-left", rect: Qt.rect(35, 43, 130, 155), degrees: 8, origin: Qt.point(35, 43) },
            { tag: "stick, -20° about its bottom-left", rect: Qt.rect(35, 31, 130, 22), degrees: -20,
              origin: Qt.point(35, 53) },
            { tag: "half a pixel off the grid", rect: Qt.rect(10.5, 20.5, 50, 30), degrees: 33, origin: Qt.point(10, 20) }
        ]
    }

    // Square corners: every pixel whose centre is inside, and no other.
    function test_turnedRectangleRows(data) {
        const rows = WindowShapes.swungRoundedRect(data.rect.x, data.rect.y, data.rect.width, data.rect.height, 0,
                                                   data.degrees, data.origin.x, data.origin.y)
        const kept = new Set()
        for (const r of rows) {
            compare(r.height, 1)
            for (let x = r.x; x < r.x + r.width; ++x)
                kept.add(x + "," + r.y)
        }
        let wrong = 0
        for (let y = -100; y < 300; ++y) {
            for (let x = -100; x < 300; ++x) {
                if (kept.has(x + "," + y) !== insideTurned(x, y, data.rect, data.degrees, data.origin))
                    ++wrong
            }
        }
        verify(wrong <= rows.length * 0.02 + 2, "pixels kept or left wrongly: " + wrong)
    }

    // Rounded corners take off (4 - π) r² of the area, turned or not.
    function test_roundedCornersStayRound() {
        for (const degrees of [0, 8, -20, 45]) {
            const rows = WindowShapes.swungRoundedRect(35, 43, 130, 155, 20, degrees, 35, 43)
            const expected = 130 * 155 - (4 - Math.PI) * 400
            verify(Math.abs(area(rows) - expected) < 0.01 * expected, degrees + "°: " + area(rows) + " against " + expected)
        }
    }
}

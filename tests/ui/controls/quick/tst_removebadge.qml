import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The remove badge: its hit area beyond the circle, its hover opacity, and its size.
Item {
    id: page
    width: 200
    height: 200

    Component {
        id: badgeComponent
        RemoveBadge {
            x: 100
            y: 100
        }
    }

    SignalSpy {
        id: clickedSpy
        signalName: "clicked"
    }

    UiTestCase {
        name: "RemoveBadge"
        when: windowShown

        function init() {
            mouseMove(page, 0, 0)
            clickedSpy.clear()
        }

        function cleanup() {
            Theme.setUiScale(1.0)
        }

        // Points in the badge's coordinates; at a UI scale of 1 the badge is 12 px and its hit area reaches
        // 2 px beyond every edge, to 13 px.
        function test_hitArea_data() {
            return [
                { tag: "centre", x: 6, y: 6, hit: true },
                { tag: "2 px left of the circle", x: -2, y: 6, hit: true },
                { tag: "2 px right of the circle", x: 13, y: 6, hit: true },
                { tag: "2 px above the circle", x: 6, y: -2, hit: true },
                { tag: "2 px below the circle", x: 6, y: 13, hit: true },
                { tag: "top-left corner of the square", x: -2, y: -2, hit: true },
                { tag: "bottom-right corner of the square", x: 13, y: 13, hit: true },
                { tag: "3 px left of the circle", x: -3, y: 6, hit: false },
                { tag: "3 px below the circle", x: 6, y: 14, hit: false }
            ]
        }

        function test_hitArea(data) {
            const badge = createTemporaryObject(badgeComponent, page)
            clickedSpy.target = badge
            mouseMove(page, badge.x + data.x, badge.y + data.y)
            compare(badge.opacity, data.hit ? 1.0 : 0.8)
            mouseClick(page, badge.x + data.x, badge.y + data.y)
            compare(clickedSpy.count, data.hit ? 1 : 0)
            mouseMove(page, 0, 0)
            compare(badge.opacity, 0.8)
        }

        function test_size_data() {
            return [
                { tag: "default", props: {}, scale: 1.0, size: 12 },
                { tag: "default at a UI scale of 1.5", props: {}, scale: 1.5, size: 18 },
                { tag: "16", props: { badgeSize: 16 }, scale: 1.0, size: 16 },
                { tag: "resized to 30", props: { badgeSize: 30 }, scale: 1.0, size: 30 }
            ]
        }

        function test_size(data) {
            Theme.setUiScale(data.scale)
            const badge = createTemporaryObject(badgeComponent, page, data.props)
            const glyph = findChild(badge, "removeBadgeGlyph")
            verify(glyph)
            compare(badge.width, data.size)
            compare(badge.height, data.size)
            compare(badge.radius, data.size / 2)
            compare(glyph.width, data.size / 2)
            compare(glyph.height, data.size / 2)
            // Centring rounds to whole pixels.
            fuzzyCompare(glyph.x, data.size / 4, 0.5)
            fuzzyCompare(glyph.y, data.size / 4, 0.5)
            compare(glyph.item.width, data.size / 2)
            compare(glyph.item.color, Qt.color("#ffffff"))
        }

        function test_resizingMovesEverythingTogether() {
            const badge = createTemporaryObject(badgeComponent, page)
            const glyph = findChild(badge, "removeBadgeGlyph")
            badge.badgeSize = 20
            compare(badge.width, 20)
            compare(badge.radius, 10)
            compare(glyph.width, 10)
            compare(glyph.x, 5)
            clickedSpy.target = badge
            mouseClick(page, badge.x + 21, badge.y + 10)
            compare(clickedSpy.count, 1)
        }
    }
}

import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.document

// The composition model as the annotation canvas sees it: a list view over its rows and roles.
UiTestCase {
    id: testCase
    name: "CompositionModelInAListView"
    when: windowShown
    width: 400
    height: 300

    ListView {
        id: view
        anchors.fill: parent
        model: fixture.model
        delegate: Item {
            required property var annotation
            required property string annotationId
            required property bool visibleOnFrame
            required property real annotationOpacity
            required property int annotationLayer
            required property var annotationTransform
            required property bool flipX
            required property bool flipY
            width: 10
            height: 10
        }
    }

    function init() {
        fixture.reset()
        view.forceLayout()
    }

    function row(index) {
        view.forceLayout()
        return view.itemAtIndex(index)
    }

    function test_rowsAndRoles() {
        const arrow = fixture.add("arrow", { startPoint: Qt.point(0, 0), endPoint: Qt.point(40, 20),
                                             position: Qt.point(15, 25) })
        const counter = fixture.add("counter", {})
        compare(view.count, 2)

        const first = row(0)
        compare(first.annotationId, arrow)
        compare(first.annotation.type, "arrow")
        compare(first.annotationLayer, 0)
        compare(first.annotationOpacity, 1)
        compare(first.annotationTransform.m31, 15)
        compare(first.annotationTransform.m32, 25)
        compare(first.annotationTransform.m11, 1)
        verify(first.visibleOnFrame)
        verify(!first.flipX && !first.flipY)
        compare(row(1).annotationLayer, 1)
        compare(row(1).annotationId, counter)
        compare(CompositionModel.VisibleOnFrameRole, 259)
        compare(CompositionModel.FlipYRole, 264)
    }

    function test_changesReachTheDelegates() {
        const id = fixture.add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(10, 10) })
        fixture.move(id, 30, 40)
        fixture.flip(id)
        fixture.setLayer(id, 6)
        const item = row(0)
        compare(item.annotationTransform.m31, 30)
        compare(item.annotationTransform.m32, 40)
        verify(item.flipX)
        compare(item.annotationLayer, 6)
    }

    function test_visibleFramesFollowTheCurrentFrame() {
        const always = fixture.add("rectangle", {})
        const second = fixture.add("rectangle", {})
        fixture.showOnlyOnFrame(second, 1)
        compare(view.count, 2)
        compare(row(1).annotationId, second)
        verify(!row(1).visibleOnFrame)

        fixture.showFrame(1)
        verify(row(1).visibleOnFrame)
        verify(row(0).visibleOnFrame)
        fixture.showFrame(2)
        verify(!row(1).visibleOnFrame)
    }

    function test_counterNumbersAndSnapEdges() {
        const a = fixture.add("counter", {})
        fixture.add("rectangle", { startPoint: Qt.point(0, 0), endPoint: Qt.point(20, 10), position: Qt.point(10.5, 0) })
        const b = fixture.add("counter", {})
        compare(fixture.model.getCounterDisplayNumber(a), 1)
        compare(fixture.model.getCounterDisplayNumber(b), 2)

        fixture.remove(a)
        compare(view.count, 2)
        compare(fixture.model.getCounterDisplayNumber(b), 1)

        const edges = fixture.model.getAnnotationEdges(0)
        verify(edges.vertical.indexOf(11) >= 0)
        verify(edges.vertical.indexOf(31) >= 0)
        verify(edges.horizontal.indexOf(10) >= 0)
    }
}

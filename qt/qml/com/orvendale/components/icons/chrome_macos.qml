import QtQuick
import QtQuick.Shapes

// The apple that marks the macOS window chrome: a body with a bite on the right, and a leaf.
Item {
    id: root

    property color color: "#FFFFFF"

    implicitWidth: 6
    implicitHeight: 8

    Shape {
        width: 6
        height: 8
        antialiasing: true
        smooth: true
        transform: Scale {
            xScale: root.width / 6
            yScale: root.height / 8
        }

        ShapePath {
            strokeColor: "transparent"
            fillColor: root.color
            PathSvg { path: "M5.8091 2.7272C5.5432 3.2352 5.0115 3.6778 5.0115 4.2512C5.0115 4.8832 6.0007 5.2368 6.0007 5.8688C6.0007 6.2831 5.7491 6.6772 5.4943 7.004C5.1847 7.4013 4.8519 7.9888 4.3482 7.9888C3.9317 7.9888 3.5558 7.6728 3.1393 7.6728C2.7174 7.6728 2.3383 7.9992 1.9165 7.9992C1.4059 7.9992 1.0069 7.4356 0.7703 6.9832C0.3442 6.1684 0 5.2539 0 4.3344C0 3.3299 0.8441 1.9544 1.8486 1.9544C2.2648 1.9544 2.6317 2.3016 3.0479 2.3016C3.4981 2.3016 3.8972 1.9336 4.3474 1.9336C4.9018 1.9336 5.3219 2.4627 5.8091 2.7272ZM4.0843 1.2752C4.3348 0.9715 4.4757 0.5545 4.4757 0.1608C4.4757 0.107 4.4663 0.0536 4.4617 0C4.1002 0.2021 3.6513 0.2958 3.3774 0.6064C3.1222 0.8958 2.9712 1.3045 2.9712 1.6904C2.9712 1.7389 2.9565 1.7961 2.9853 1.8352C3.0052 1.8623 3.0519 1.8456 3.0855 1.8456C3.4689 1.8456 3.8403 1.5709 4.0843 1.2752Z" }
        }
    }
}

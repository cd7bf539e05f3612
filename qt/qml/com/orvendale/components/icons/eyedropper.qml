import QtQuick
import QtQuick.Shapes

// Eyedropper: a dropper on the diagonal, bulb at the upper right, in a soft body with solid details.
Item {
    id: root

    property color color: "#ffffffff"
    // The body's tone: the colour with its alpha scaled by the body's opacity.
    property real bodyOpacity: 0.4
    readonly property color _bodyColor: Qt.rgba(root.color.r, root.color.g, root.color.b, root.color.a * root.bodyOpacity)

    implicitWidth: 19
    implicitHeight: 18
    transform: Scale {
        xScale: root.width / 19
        yScale: root.height / 18
    }

    Shape {
        ShapePath {
            // Body: the whole silhouette, a little larger than the details.
            strokeColor: "transparent"
            fillColor: root._bodyColor
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 0 16.27318 L 1.79611 13.20415 L 4.8824 16.39877 L 1.66826 18 Z" }
            PathSvg { path: "M 0.79873 13.64157 L 9.85234 5.20233 L 13.43911 8.91499 L 4.3855 17.35423 Z" }
            PathSvg { path: "M 7.37504 4.88602 L 9.57252 2.83766 L 15.82851 9.31323 L 13.63103 11.36159 Z" }
            PathSvg { path: "M 10.09809 5.62963 L 12.11977 3.74514 L 15.03924 6.76707 L 13.01756 8.65156 Z" }
            PathSvg { path: "M 17.88656 1.24131 L 18.37513 1.85834 L 18.73176 2.55713 L 18.94276 3.31084 L 19 4.0905 L 18.90129 4.86615 L 18.65043 5.60797 L 18.25706 6.28747 L 17.73628 6.87854 L 17.10812 7.35844 L 16.39672 7.70875 L 15.62941 7.91601 L 14.83568 7.97224 L 14.04603 7.87528 L 13.29081 7.62887 L 12.59905 7.24246 L 11.99732 6.73092 L 11.50875 6.1139 L 11.15212 5.4151 L 10.94113 4.6614 L 10.88388 3.88174 L 10.98259 3.10609 L 11.23345 2.36426 L 11.62683 1.68476 L 12.1476 1.0937 L 12.77576 0.61379 L 13.48716 0.26348 L 14.25448 0.05623 L 15.04821 0 L 15.83785 0.09696 L 16.59307 0.34337 L 17.28483 0.72977 Z" }
        }

        ShapePath {
            // Tube, tip, liquid, collar and bulb.
            strokeColor: "transparent"
            fillColor: root.color
            fillRule: ShapePath.WindingFill
            PathSvg { path: "M 1.11353 16.30182 L 2.3383 13.76537 L 4.34021 15.83755 L 1.69742 16.90621 Z" }
            PathSvg { path: "M 1.91226 13.67022 L 9.82318 6.29612 L 10.28195 6.77099 L 2.37103 14.14509 Z" }
            PathSvg { path: "M 3.95588 15.78557 L 11.8668 8.41147 L 12.32558 8.88634 L 4.41466 16.26044 Z" }
            PathSvg { path: "M 2.32933 14.10192 L 6.28479 10.41487 L 6.64871 10.48588 L 6.9216 10.64174 L 7.06577 10.91759 L 7.11892 11.27828 L 7.17207 11.63897 L 7.31624 11.91482 L 7.58913 12.07068 L 7.95305 12.14169 L 3.99759 15.82874 Z" }
            PathSvg { path: "M 8.48857 4.91467 L 9.54336 3.93145 L 14.71498 9.28459 L 13.66019 10.2678 Z" }
            PathSvg { path: "M 11.21162 5.65827 L 12.09062 4.83893 L 13.92571 6.73842 L 13.04671 7.55777 Z" }
            PathSvg { path: "M 17.31522 1.77389 L 17.70899 2.27119 L 17.99643 2.8344 L 18.16648 3.44186 L 18.21262 4.07024 L 18.13306 4.69539 L 17.93088 5.29329 L 17.61383 5.84094 L 17.1941 6.31732 L 16.68782 6.70411 L 16.11445 6.98645 L 15.49602 7.15349 L 14.8563 7.19881 L 14.21986 7.12067 L 13.61118 6.92206 L 13.05364 6.61063 L 12.56866 6.19835 L 12.17489 5.70104 L 11.88746 5.13784 L 11.7174 4.53037 L 11.67127 3.90199 L 11.75082 3.27684 L 11.95301 2.67895 L 12.27006 2.13129 L 12.68979 1.65491 L 13.19606 1.26812 L 13.76943 0.98578 L 14.38786 0.81874 L 15.02759 0.77343 L 15.66402 0.85157 L 16.2727 1.05017 L 16.83024 1.3616 Z" }
        }
    }
}

import QtQuick

Item {
    signal copyClicked(
}

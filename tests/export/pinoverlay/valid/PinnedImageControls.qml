import QtQuick

// The least overlay a pinned window accepts: the signals it connects.
Item {
    signal copyClicked()
    signal dragClicked()
    signal lockClicked()
    signal closeClicked()
    signal dragWindowStart(int mouseX, int mouseY)
    signal dragWindowMove(int mouseX, int mouseY)
    signal dragWindowEnd()
}

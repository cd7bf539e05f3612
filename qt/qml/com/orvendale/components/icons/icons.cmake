# The icon components: one QML file under icons/ per icon, named after the icon in lower_snake_case.
# They are no types of the module (lower-case names get no qmldir entry): users create them from their
# URL, "qrc:/qt/qml/com/orvendale/components/icons/<name>.qml". Keep the list sorted; every icon also
# gets its row in tests/ui/icons/icontable.h.
set(components_icons_qml
    icons/capture_delayed.qml
    icons/capture_ocr.qml
    icons/capture_qr.qml
    icons/capture_region.qml
    icons/capture_screen.qml
    icons/capture_scrolling.qml
    icons/capture_window.qml
    icons/check.qml
    icons/copy.qml
    icons/down_caret.qml
    icons/drag.qml
    icons/error.qml
    icons/external_link.qml
    icons/info.qml
    icons/kestrelio_logo_wordmark.qml
    icons/lock.qml
    icons/panel_convex_corner.qml
    icons/pin.qml
    icons/save.qml
    icons/share.qml
    icons/success.qml
    icons/unlock.qml
    icons/warning.qml
)

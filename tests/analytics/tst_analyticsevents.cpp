/*
 * Pins the analytics vocabulary from both sides: the native constants and the properties that QML
 * reads. One table, vocabulary(), lists each constant with its expected text and whether QML may
 * see it, and propertyName() maps the native name to the QML one. Two tests compare the table with
 * the constants and with the meta-object, needing no engine. Two more load small QML documents to
 * show that the singleton can be read by import and cannot be written. A changed text, name or
 * visibility therefore needs a matching change in the table.
 */
#include "analyticsevents.h"

#include <QMetaProperty>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// Links in the QML module's static plugin. Nothing else here refers to the plugin by symbol, so
// without this line the linker could drop it, and the import in the two engine tests would not
// find the module.
Q_IMPORT_QML_PLUGIN(com_orvendale_analyticsPlugin)

namespace {

// Shared constants must also be properties of the QML singleton. NativeOnly ones must have no
// property at all, so a row moved from one kind to the other changes what both meta-object tests
// expect.
enum Visibility { Shared, NativeOnly };

struct Constant {
    // The constant's name as spelled in C++. It serves as the tag of the data row and, with its
    // first letter lowered, as the property name to look up, so it has to match the declaration
    // exactly.
    const char* name;
    // Refers to the constant itself, not to a copy, so it must be bound to an object that lives as
    // long as the table. The reference also makes the struct copyable but not assignable, which is
    // enough for a const list that is filled once.
    const QString& value;
    // Written out as a literal instead of being taken from the constant, so that an edited
    // constant fails the comparison. Texts need not be unique: KeyFormat and ValPrefFormat are
    // both "format", ValModeRegion and ValOcrSourceRegion are both "region".
    const char* text;
    Visibility visibility;
};

// Every text the program may send, as the server expects it.
const QList<Constant>& vocabulary()
{
    // Built on the first call and kept until the program ends, so callers can hold the returned
    // reference. A new QML property without a Shared row here fails
    // singletonHoldsOnlyTheSharedConstants(); a new native-only constant is checked only once it
    // has a row.
    static const QList<Constant> constants{
        // Event names
        {"FirstLaunch", AnalyticsEvents::FirstLaunch, "first_launch", Shared},
        {"WebsiteLinkOpened", AnalyticsEvents::WebsiteLinkOpened, "website_link_opened", Shared},
        {"AppLaunched", AnalyticsEvents::AppLaunched, "app_launched", Shared},
        {"CaptureStarted", AnalyticsEvents::CaptureStarted, "capture_started", Shared},
        {"CaptureStorageCompleted", AnalyticsEvents::CaptureStorageCompleted, "capture_storage_completed", Shared},
        {"CaptureCompleted", AnalyticsEvents::CaptureCompleted, "capture_completed", Shared},
        {"CaptureCancelled", AnalyticsEvents::CaptureCancelled, "capture_cancelled", Shared},
        {"PermissionsStatus", AnalyticsEvents::PermissionsStatus, "permissions_status", Shared},
        {"ErrorOccurred", AnalyticsEvents::ErrorOccurred, "error_occurred", Shared},
        {"AnnotationCreated", AnalyticsEvents::AnnotationCreated, "annotation_created", Shared},
        {"DocumentSaved", AnalyticsEvents::DocumentSaved, "document_saved", Shared},
        {"MediaImported", AnalyticsEvents::MediaImported, "media_imported", Shared},
        {"SettingChanged", AnalyticsEvents::SettingChanged, "setting_changed", Shared},
        {"ToolSelected", AnalyticsEvents::ToolSelected, "tool_selected", Shared},
        {"ClipboardOperation", AnalyticsEvents::ClipboardOperation, "clipboard_operation", Shared},
        {"ImageExported", AnalyticsEvents::ImageExported, "image_exported", Shared},
        {"FrameTransformed", AnalyticsEvents::FrameTransformed, "frame_transformed", Shared},
        {"CopyToClipboard", AnalyticsEvents::CopyToClipboard, "copy_to_clipboard", Shared},
        {"DragExported", AnalyticsEvents::DragExported, "drag_exported", Shared},
        {"SharedViaOs", AnalyticsEvents::SharedViaOs, "shared_via_os", Shared},
        {"PinnedToScreen", AnalyticsEvents::PinnedToScreen, "pinned_to_screen", Shared},
        {"ArtboardResized", AnalyticsEvents::ArtboardResized, "artboard_resized", Shared},
        {"FrameChanged", AnalyticsEvents::FrameChanged, "frame_changed", Shared},
        {"ViewAction", AnalyticsEvents::ViewAction, "view_action", Shared},
        {"AnnotationDeleted", AnalyticsEvents::AnnotationDeleted, "annotation_deleted", Shared},
        {"UndoRedo", AnalyticsEvents::UndoRedo, "undo_redo", Shared},
        {"LayerChanged", AnalyticsEvents::LayerChanged, "layer_changed", Shared},
        {"UiAction", AnalyticsEvents::UiAction, "ui_action", Shared},
        {"DocumentOpened", AnalyticsEvents::DocumentOpened, "document_opened", Shared},
        {"SelectAll", AnalyticsEvents::SelectAll, "select_all", Shared},
        {"AnnotationEdited", AnalyticsEvents::AnnotationEdited, "annotation_edited", Shared},
        {"TextDetectionUsed", AnalyticsEvents::TextDetectionUsed, "text_detection_used", Shared},
        {"OnboardingSurvey", AnalyticsEvents::OnboardingSurvey, "onboarding_survey", Shared},
        {"BarcodeScanUsed", AnalyticsEvents::BarcodeScanUsed, "barcode_scan_used", Shared},
        {"SettingsReset", AnalyticsEvents::SettingsReset, "settings_reset", Shared},
        {"PermissionsAction", AnalyticsEvents::PermissionsAction, "permissions_action", Shared},
        {"AnnotationCreationCancelled", AnalyticsEvents::AnnotationCreationCancelled, "annotation_creation_cancelled", Shared},
        {"ColorSourceUsed", AnalyticsEvents::ColorSourceUsed, "color_source_used", Shared},
        {"ExportPreferenceChanged", AnalyticsEvents::ExportPreferenceChanged, "export_preference_changed", Shared},
        {"EditorSessionEnded", AnalyticsEvents::EditorSessionEnded, "editor_session_ended", Shared},
        {"AnnotationPropertyChanged", AnalyticsEvents::AnnotationPropertyChanged, "annotation_property_changed", Shared},
        {"DocumentPropertyChanged", AnalyticsEvents::DocumentPropertyChanged, "document_property_changed", Shared},
        {"FrameNudged", AnalyticsEvents::FrameNudged, "frame_nudged", Shared},
        {"DocumentLoadFailed", AnalyticsEvents::DocumentLoadFailed, "document_load_failed", Shared},
        {"DocumentClosedDirty", AnalyticsEvents::DocumentClosedDirty, "document_closed_dirty", Shared},
        {"SelectionChanged", AnalyticsEvents::SelectionChanged, "selection_changed", Shared},
        {"FeatureGated", AnalyticsEvents::FeatureGated, "feature_gated", Shared},
        {"UpdateCheckManual", AnalyticsEvents::UpdateCheckManual, "update_check_manual", Shared},
        {"UpdateAvailableEvent", AnalyticsEvents::UpdateAvailableEvent, "update_available", NativeOnly},
        {"UpdateInstalled", AnalyticsEvents::UpdateInstalled, "update_installed", NativeOnly},
        {"UpdateSkipped", AnalyticsEvents::UpdateSkipped, "update_skipped", NativeOnly},
        {"UpdatePostponed", AnalyticsEvents::UpdatePostponed, "update_postponed", NativeOnly},
        {"UpdateChannelChanged", AnalyticsEvents::UpdateChannelChanged, "update_channel_changed", NativeOnly},
        {"SupportLinkOpened", AnalyticsEvents::SupportLinkOpened, "support_link_opened", Shared},
        // Property keys, general
        {"KeyTool", AnalyticsEvents::KeyTool, "tool", Shared},
        {"KeyAction", AnalyticsEvents::KeyAction, "action", Shared},
        {"KeyType", AnalyticsEvents::KeyType, "type", Shared},
        {"KeyMode", AnalyticsEvents::KeyMode, "mode", Shared},
        {"KeySource", AnalyticsEvents::KeySource, "source", Shared},
        {"KeySetting", AnalyticsEvents::KeySetting, "setting", Shared},
        {"KeyValue", AnalyticsEvents::KeyValue, "value", Shared},
        {"KeyCount", AnalyticsEvents::KeyCount, "count", Shared},
        {"KeyMessage", AnalyticsEvents::KeyMessage, "message", Shared},
        {"KeyReason", AnalyticsEvents::KeyReason, "reason", NativeOnly},
        {"KeyOutcome", AnalyticsEvents::KeyOutcome, "outcome", Shared},
        {"KeyStage", AnalyticsEvents::KeyStage, "stage", Shared},
        {"KeyTransform", AnalyticsEvents::KeyTransform, "transform", Shared},
        {"KeyScale", AnalyticsEvents::KeyScale, "scale", Shared},
        {"KeyFormat", AnalyticsEvents::KeyFormat, "format", Shared},
        {"KeyVersion", AnalyticsEvents::KeyVersion, "version", NativeOnly},
        {"KeyPlatform", AnalyticsEvents::KeyPlatform, "platform", NativeOnly},
        {"KeyChannel", AnalyticsEvents::KeyChannel, "channel", NativeOnly},
        // Property keys, capture and document
        {"KeyWidth", AnalyticsEvents::KeyWidth, "width", Shared},
        {"KeyHeight", AnalyticsEvents::KeyHeight, "height", Shared},
        {"KeyFrameCount", AnalyticsEvents::KeyFrameCount, "frame_count", Shared},
        {"KeyAnnotationCount", AnalyticsEvents::KeyAnnotationCount, "annotation_count", Shared},
        {"KeyFrameIndex", AnalyticsEvents::KeyFrameIndex, "frame_index", Shared},
        {"KeyConstrained", AnalyticsEvents::KeyConstrained, "constrained", Shared},
        {"KeyHasAssets", AnalyticsEvents::KeyHasAssets, "has_assets", Shared},
        {"KeyStitchedHeightPx", AnalyticsEvents::KeyStitchedHeightPx, "stitched_height_px", Shared},
        {"KeySizeLimitReached", AnalyticsEvents::KeySizeLimitReached, "size_limit_reached", Shared},
        {"KeyDelaySeconds", AnalyticsEvents::KeyDelaySeconds, "delay_seconds", Shared},
        {"KeyShowCursor", AnalyticsEvents::KeyShowCursor, "show_cursor", Shared},
        // Property keys, frame storage
        {"KeyQuality", AnalyticsEvents::KeyQuality, "quality", Shared},
        {"KeyQualityValue", AnalyticsEvents::KeyQualityValue, "quality_value", NativeOnly},
        {"KeyResolution", AnalyticsEvents::KeyResolution, "resolution", Shared},
        {"KeyStorageBytes", AnalyticsEvents::KeyStorageBytes, "storage_bytes", Shared},
        {"KeyEncodeMs", AnalyticsEvents::KeyEncodeMs, "encode_ms", Shared},
        {"KeyMaxFrameEncodeMs", AnalyticsEvents::KeyMaxFrameEncodeMs, "max_frame_encode_ms", Shared},
        {"KeyMaxFrameQueueMs", AnalyticsEvents::KeyMaxFrameQueueMs, "max_frame_queue_ms", Shared},
        {"KeyFinalizationMs", AnalyticsEvents::KeyFinalizationMs, "finalization_ms", Shared},
        {"KeyFallbackCount", AnalyticsEvents::KeyFallbackCount, "fallback_count", Shared},
        {"KeyFailureCount", AnalyticsEvents::KeyFailureCount, "failure_count", Shared},
        {"KeyWorkerCount", AnalyticsEvents::KeyWorkerCount, "worker_count", Shared},
        // Property keys, permissions
        {"KeyScreenRecording", AnalyticsEvents::KeyScreenRecording, "screen_recording", Shared},
        {"KeyAccessibility", AnalyticsEvents::KeyAccessibility, "accessibility", Shared},
        // Property keys, recognition
        {"KeyLinesFound", AnalyticsEvents::KeyLinesFound, "lines_found", Shared},
        {"KeyCharsFound", AnalyticsEvents::KeyCharsFound, "chars_found", Shared},
        {"KeyOcrSource", AnalyticsEvents::KeyOcrSource, "ocr_source", Shared},
        {"KeyEditorLaunched", AnalyticsEvents::KeyEditorLaunched, "editor_launched", Shared},
        {"KeyCodesFound", AnalyticsEvents::KeyCodesFound, "codes_found", Shared},
        {"KeyBarcodeFormat", AnalyticsEvents::KeyBarcodeFormat, "barcode_format", Shared},
        {"KeyHasUrl", AnalyticsEvents::KeyHasUrl, "has_url", Shared},
        // View actions
        {"ValZoomIn", AnalyticsEvents::ValZoomIn, "zoom_in", Shared},
        {"ValZoomOut", AnalyticsEvents::ValZoomOut, "zoom_out", Shared},
        {"ValActualSize", AnalyticsEvents::ValActualSize, "actual_size", Shared},
        {"ValFitToWindow", AnalyticsEvents::ValFitToWindow, "fit_to_window", Shared},
        {"ValRecenter", AnalyticsEvents::ValRecenter, "recenter", Shared},
        // Frame transforms
        {"ValRotateCW", AnalyticsEvents::ValRotateCW, "rotate_cw", Shared},
        {"ValRotateCCW", AnalyticsEvents::ValRotateCCW, "rotate_ccw", Shared},
        {"ValFlipH", AnalyticsEvents::ValFlipH, "flip_h", Shared},
        {"ValFlipV", AnalyticsEvents::ValFlipV, "flip_v", Shared},
        // Clipboard and link actions
        {"ValCopy", AnalyticsEvents::ValCopy, "copy", Shared},
        {"ValOpenUrl", AnalyticsEvents::ValOpenUrl, "open_url", Shared},
        {"ValPasteAnnotations", AnalyticsEvents::ValPasteAnnotations, "paste_annotations", Shared},
        {"ValPasteImage", AnalyticsEvents::ValPasteImage, "paste_image", Shared},
        // Tools
        {"ValSelect", AnalyticsEvents::ValSelect, "select", Shared},
        {"ValArrow", AnalyticsEvents::ValArrow, "arrow", Shared},
        {"ValLine", AnalyticsEvents::ValLine, "line", Shared},
        {"ValText", AnalyticsEvents::ValText, "text", Shared},
        {"ValRectangle", AnalyticsEvents::ValRectangle, "rectangle", Shared},
        {"ValEllipse", AnalyticsEvents::ValEllipse, "ellipse", Shared},
        {"ValSpotlight", AnalyticsEvents::ValSpotlight, "spotlight", Shared},
        {"ValRedact", AnalyticsEvents::ValRedact, "redact", Shared},
        {"ValPen", AnalyticsEvents::ValPen, "pen", Shared},
        {"ValHighlight", AnalyticsEvents::ValHighlight, "highlight", Shared},
        {"ValMedia", AnalyticsEvents::ValMedia, "media", Shared},
        {"ValCounter", AnalyticsEvents::ValCounter, "counter", Shared},
        {"ValStickyNote", AnalyticsEvents::ValStickyNote, "sticky_note", Shared},
        {"ValPan", AnalyticsEvents::ValPan, "pan", Shared},
        // Capture modes
        {"ValModeRegion", AnalyticsEvents::ValModeRegion, "region", Shared},
        {"ValModeFrozenRegion", AnalyticsEvents::ValModeFrozenRegion, "frozen_region", NativeOnly},
        {"ValModeWindow", AnalyticsEvents::ValModeWindow, "window", Shared},
        {"ValModeScreen", AnalyticsEvents::ValModeScreen, "screen", Shared},
        {"ValModeComposite", AnalyticsEvents::ValModeComposite, "composite", Shared},
        {"ValModeOcr", AnalyticsEvents::ValModeOcr, "ocr", Shared},
        {"ValModeScanCodes", AnalyticsEvents::ValModeScanCodes, "scan_codes", Shared},
        {"ValModeDelayedRegion", AnalyticsEvents::ValModeDelayedRegion, "delayed_region", Shared},
        {"ValModeDelayedScreen", AnalyticsEvents::ValModeDelayedScreen, "delayed_screen", Shared},
        {"ValModeDelayedWindow", AnalyticsEvents::ValModeDelayedWindow, "delayed_window", Shared},
        {"ValModeScrollingRegion", AnalyticsEvents::ValModeScrollingRegion, "scrolling_region", Shared},
        {"ValModeUnknown", AnalyticsEvents::ValModeUnknown, "unknown", Shared},
        // Capture stages
        {"ValStageSelection", AnalyticsEvents::ValStageSelection, "selection", Shared},
        {"ValStageCountdown", AnalyticsEvents::ValStageCountdown, "countdown", Shared},
        {"ValStageScrolling", AnalyticsEvents::ValStageScrolling, "scrolling", Shared},
        // Sources
        {"ValSourceTray", AnalyticsEvents::ValSourceTray, "tray", Shared},
        {"ValSourceHotkey", AnalyticsEvents::ValSourceHotkey, "hotkey", Shared},
        {"ValSourceQuickAccessPanel", AnalyticsEvents::ValSourceQuickAccessPanel, "quick_access_panel", Shared},
        {"ValSourcePreviewFolder", AnalyticsEvents::ValSourcePreviewFolder, "preview_folder", Shared},
        {"ValSourceEditor", AnalyticsEvents::ValSourceEditor, "editor", Shared},
        {"ValSourceWheel", AnalyticsEvents::ValSourceWheel, "wheel", Shared},
        {"ValSourceFavorite", AnalyticsEvents::ValSourceFavorite, "favorite", Shared},
        {"ValSourceHistory", AnalyticsEvents::ValSourceHistory, "history", Shared},
        // Interface actions
        {"ValEdit", AnalyticsEvents::ValEdit, "edit", Shared},
        {"ValDismissFolder", AnalyticsEvents::ValDismissFolder, "dismiss_folder", Shared},
        {"ValRevealInFinder", AnalyticsEvents::ValRevealInFinder, "reveal_in_finder", Shared},
        {"ValDeleteCapture", AnalyticsEvents::ValDeleteCapture, "delete_capture", Shared},
        {"ValDeleteAllCaptures", AnalyticsEvents::ValDeleteAllCaptures, "delete_all_captures", Shared},
        {"ValAddFavorite", AnalyticsEvents::ValAddFavorite, "add_favorite", Shared},
        {"ValSelectAllType", AnalyticsEvents::ValSelectAllType, "select_all_type", Shared},
        {"ValDelete", AnalyticsEvents::ValDelete, "delete", Shared},
        {"ValOpenSystemSettings", AnalyticsEvents::ValOpenSystemSettings, "open_system_settings", Shared},
        {"ValCaptureBlockedLegal", AnalyticsEvents::ValCaptureBlockedLegal, "capture_blocked_legal", NativeOnly},
        {"ValQuitGestureStarted", AnalyticsEvents::ValQuitGestureStarted, "quit_gesture_started", Shared},
        {"ValQuitGestureConfirmed", AnalyticsEvents::ValQuitGestureConfirmed, "quit_gesture_confirmed", Shared},
        {"ValUndo", AnalyticsEvents::ValUndo, "undo", Shared},
        {"ValRedo", AnalyticsEvents::ValRedo, "redo", Shared},
        {"ValBringToFront", AnalyticsEvents::ValBringToFront, "bring_to_front", Shared},
        {"ValSendToBack", AnalyticsEvents::ValSendToBack, "send_to_back", Shared},
        {"ValNudgeLeft", AnalyticsEvents::ValNudgeLeft, "left", Shared},
        {"ValNudgeRight", AnalyticsEvents::ValNudgeRight, "right", Shared},
        // Delete kinds
        {"ValMoveToTrash", AnalyticsEvents::ValMoveToTrash, "move_to_trash", Shared},
        {"ValDeletePermanently", AnalyticsEvents::ValDeletePermanently, "delete_permanently", Shared},
        // Permission states
        {"ValGranted", AnalyticsEvents::ValGranted, "granted", Shared},
        {"ValDenied", AnalyticsEvents::ValDenied, "denied", Shared},
        {"ValUndetermined", AnalyticsEvents::ValUndetermined, "undetermined", Shared},
        // Error types
        {"ValSaveFailed", AnalyticsEvents::ValSaveFailed, "save_failed", Shared},
        {"ValCaptureFailed", AnalyticsEvents::ValCaptureFailed, "capture_failed", Shared},
        // Export preferences
        {"ValPrefScale", AnalyticsEvents::ValPrefScale, "scale", Shared},
        {"ValPrefDpi", AnalyticsEvents::ValPrefDpi, "dpi", Shared},
        {"ValPrefFormat", AnalyticsEvents::ValPrefFormat, "format", Shared},
        // Outcomes
        {"ValSuccess", AnalyticsEvents::ValSuccess, "success", NativeOnly},
        {"ValFailed", AnalyticsEvents::ValFailed, "failed", NativeOnly},
        // Recognition sources
        {"ValOcrSourceImage", AnalyticsEvents::ValOcrSourceImage, "full_image", NativeOnly},
        {"ValOcrSourceRegion", AnalyticsEvents::ValOcrSourceRegion, "region", NativeOnly},
        // User properties
        {"PropAppVersion", AnalyticsEvents::PropAppVersion, "app_version", Shared},
        {"PropOs", AnalyticsEvents::PropOs, "os", Shared},
        {"PropOsVersion", AnalyticsEvents::PropOsVersion, "os_version", Shared},
        {"PropScreenCount", AnalyticsEvents::PropScreenCount, "screen_count", Shared},
        {"PropScreens", AnalyticsEvents::PropScreens, "screens", Shared},
        {"PropLaunchAtStartup", AnalyticsEvents::PropLaunchAtStartup, "launch_at_startup", Shared},
    };
    return constants;
}

// Gives the QML name of a constant by lowering its first letter and keeping the rest: "ValModeOcr"
// becomes "valModeOcr" and "ValRotateCCW" becomes "valRotateCCW". The name must not be empty,
// since the first character is accessed without a test.
QByteArray propertyName(const char* constantName)
{
    // QByteArray makes its own copy of the characters, so the write below does not touch the
    // string literal in the table.
    QByteArray name(constantName);
    // QChar::toLower() works on a code point and returns one, hence the cast back to char; the
    // names in the table start with an ASCII letter, so nothing is lost.
    name[0] = char(QChar::toLower(name.at(0)));
    return name;
}

}

// Holds no state of its own: each test builds what it needs, so the tests can run alone or in any
// order.
class TestAnalyticsEvents : public QObject
{
    Q_OBJECT

private slots:
    // Makes one row per constant, so a wrong text is reported under the constant's name and the
    // remaining rows still run. Qt Test pairs this function with its test by the "_data" suffix,
    // so the two must be renamed together.
    void constantsHaveTheirTexts_data()
    {
        // The columns are filled by position in the row below and fetched by name and type in the
        // test, so order, names and types have to agree in all three places.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shared");
        for (const Constant& constant : vocabulary())
            QTest::newRow(constant.name) << constant.value << QString::fromLatin1(constant.text)
                                         << (constant.visibility == Shared);
    }

    // The native constant carries the text; the user interface reads the same text under the
    // lower-camel name, read-only, or not at all for a native-only constant.
    void constantsHaveTheirTexts()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QFETCH(bool, shared);
        // The native side comes first and holds for both kinds of constant. A failed QCOMPARE
        // returns from the function, so the property is examined only when the constant itself is
        // right.
        QCOMPARE(value, text);

        // The tag is the constant's name, which saves a fourth column. Renaming the tags to
        // something more readable would break the lookup.
        const QByteArray name = propertyName(QTest::currentDataTag());
        // The static meta-object answers without an instance or an engine. For a name that is no
        // property indexOfProperty() gives -1, which is the expected answer for a native-only
        // constant and a failure for a shared one.
        const int index = AnalyticsEvents::staticMetaObject.indexOfProperty(name.constData());
        if (!shared) {
            QCOMPARE(index, -1);
            // A native-only constant has no property to examine, so the checks below do not apply
            // to it.
            return;
        }
        // Stops before a negative index is used, and prints the property name that was looked for,
        // for example "keyFormat".
        QVERIFY2(index >= 0, name.constData());
        const QMetaProperty property = AnalyticsEvents::staticMetaObject.property(index);
        // CONSTANT tells QML that the value does not change, so bindings need no notify signal for
        // it. Together with the missing write accessor this makes the property a true constant for
        // the user interface.
        QVERIFY(property.isConstant());
        QVERIFY(!property.isWritable());
        // The instance is there only because a property is read through an object. The value read
        // must be the expected text too, since a property could be declared under the right name
        // and return another constant.
        AnalyticsEvents events;
        QCOMPARE(property.read(&events).toString(), text);
    }

    // Nothing beyond the table reaches the user interface: no stray property, method or signal.
    void singletonHoldsOnlyTheSharedConstants()
    {
        const QMetaObject& meta = AnalyticsEvents::staticMetaObject;
        // Sets ignore order, so neither the table nor the class has to list its constants in the
        // same sequence as the other.
        QSet<QByteArray> shared;
        for (const Constant& constant : vocabulary()) {
            if (constant.visibility == Shared)
                shared.insert(propertyName(constant.name));
        }
        QSet<QByteArray> exposed;
        // Counting from propertyOffset() skips what the class inherits, such as QObject's
        // objectName, which would otherwise appear as a stray property.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            exposed.insert(meta.property(i).name());
        // Equality works in both directions: a property with no Shared row and a Shared row with
        // no property both fail. It also catches a native-only constant that has been exposed by
        // mistake, since its name is then in the first set alone.
        QCOMPARE(exposed, shared);
        // methodCount() includes inherited methods and methodOffset() is the number of those, so
        // they are equal only when the class adds no signal, slot or invokable method. An added
        // change signal would fail here.
        QCOMPARE(meta.methodCount(), meta.methodOffset());
    }

    // Takes the path the user interface takes: import the module, name the singleton, read a
    // property in a binding. The meta-object tests do not show that the type is registered under
    // this module and name; a handful of constants is enough for that here, as the texts are
    // compared row by row elsewhere.
    void userInterfaceReadsTheSingleton()
    {
        // Declared first and so destroyed last: the component and the object created from it both
        // depend on the engine.
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // The document is compiled from memory. The URL names no real file; it gives the component
        // a base address and a name that appears in error messages.
        component.setData(R"(
            import QtQml
            import com.orvendale.analytics
            QtObject {
                property string ocr: AnalyticsEvents.valModeOcr
                property string format: AnalyticsEvents.keyFormat
                property string preference: AnalyticsEvents.valPrefFormat
                property string changed: AnalyticsEvents.settingChanged
                property bool frozenHidden: AnalyticsEvents.valModeFrozenRegion === undefined
                property bool updateHidden: AnalyticsEvents.updateAvailableEvent === undefined
            }
        )", QUrl(QStringLiteral("qrc:/singleton.qml")));
        // create() hands the object over to the caller and returns null when the document did not
        // compile, for instance because the import failed. The check that follows then shows the
        // QML errors instead of using a null object.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QCOMPARE(object->property("ocr").toString(), QStringLiteral("ocr"));
        QCOMPARE(object->property("format").toString(), QStringLiteral("format"));
        // The same text as the key above, read under a different name: two constants may share a
        // text, and each still has a property of its own.
        QCOMPARE(object->property("preference").toString(), QStringLiteral("format"));
        QCOMPARE(object->property("changed").toString(), QStringLiteral("setting_changed"));
        // In QML, reading a property that the singleton lacks gives undefined and does not stop
        // the binding. The document compares with === and passes on a bool, so a hidden constant
        // shows as true here.
        QVERIFY(object->property("frozenHidden").toBool());
        QVERIFY(object->property("updateHidden").toBool());
        // The constant hidden from QML still exists on the native side with its text, so the
        // undefined above means hidden, not removed.
        QCOMPARE(AnalyticsEvents::UpdateAvailableEvent, QStringLiteral("update_available"));
    }

    // Assigning to a read-only property from JavaScript throws, and the document catches that to
    // keep the message. It then reads the constant again after the attempt. The value tried,
    // "text", differs from the real one, "ocr", so a write that got through would be visible.
    void userInterfaceCannotWriteAConstant()
    {
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import com.orvendale.analytics
            QtObject {
                property string error
                property string after
                Component.onCompleted: {
                    try {
                        AnalyticsEvents.valModeOcr = "text"
                    } catch (e) {
                        error = e.message
                    }
                    after = AnalyticsEvents.valModeOcr
                }
            }
        )", QUrl(QStringLiteral("qrc:/write.qml")));
        // Component.onCompleted runs within create(), so both properties already hold their final
        // values when it returns and no event loop is needed.
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        // Only the presence of a message is checked: it proves that the assignment threw, while
        // the wording belongs to the QML engine and may differ between Qt versions.
        QVERIFY(!object->property("error").toString().isEmpty());
        // Reading the constant back shows that the refused write left the value alone, which the
        // exception by itself would not prove.
        QCOMPARE(object->property("after").toString(), QStringLiteral("ocr"));
    }
};

// Runs with a QCoreApplication and no window system. That is enough because the QML documents use
// only QtObject and the singleton; a test that creates visual items would need another main macro.
QTEST_GUILESS_MAIN(TestAnalyticsEvents)
#include "tst_analyticsevents.moc"

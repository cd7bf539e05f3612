/*
 * Defines fixed strings as static constants and exposes most of them to QML as read-only
 * properties. Native code reads a constant through the class name and needs no object, while QML
 * reads it through the singleton object of its engine. Both paths end at the same string, so an
 * edit to a literal reaches both at once. The strings are const, so there is no changing state to
 * guard and no order of calls to keep. An event is put together from three of the groups: its
 * name, the keys of its properties and the values under those keys; the last group names
 * properties of the user instead.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts that reach the analytics server: event names (no prefix), property keys (Key...),
// property values (Val...) and user-property names (Prop...). The user interface reads them from
// the singleton AnalyticsEvents under the same names with a lower-case first letter, except the
// texts marked native only.
class AnalyticsEvents : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString firstLaunch MEMBER FirstLaunch CONSTANT)
    Q_PROPERTY(QString websiteLinkOpened MEMBER WebsiteLinkOpened CONSTANT)
    Q_PROPERTY(QString appLaunched MEMBER AppLaunched CONSTANT)
    Q_PROPERTY(QString captureStarted MEMBER CaptureStarted CONSTANT)
    Q_PROPERTY(QString captureStorageCompleted MEMBER CaptureStorageCompleted CONSTANT)
    Q_PROPERTY(QString captureCompleted MEMBER CaptureCompleted CONSTANT)
    Q_PROPERTY(QString captureCancelled MEMBER CaptureCancelled CONSTANT)
    Q_PROPERTY(QString permissionsStatus MEMBER PermissionsStatus CONSTANT)
    Q_PROPERTY(QString errorOccurred MEMBER ErrorOccurred CONSTANT)
    Q_PROPERTY(QString annotationCreated MEMBER AnnotationCreated CONSTANT)
    Q_PROPERTY(QString documentSaved MEMBER DocumentSaved CONSTANT)
    Q_PROPERTY(QString mediaImported MEMBER MediaImported CONSTANT)
    Q_PROPERTY(QString settingChanged MEMBER SettingChanged CONSTANT)
    Q_PROPERTY(QString toolSelected MEMBER ToolSelected CONSTANT)
    Q_PROPERTY(QString clipboardOperation MEMBER ClipboardOperation CONSTANT)
    Q_PROPERTY(QString imageExported MEMBER ImageExported CONSTANT)
    Q_PROPERTY(QString frameTransformed MEMBER FrameTransformed CONSTANT)
    Q_PROPERTY(QString copyToClipboard MEMBER CopyToClipboard CONSTANT)
    Q_PROPERTY(QString dragExported MEMBER DragExported CONSTANT)
    Q_PROPERTY(QString sharedViaOs MEMBER SharedViaOs CONSTANT)
    Q_PROPERTY(QString pinnedToScreen MEMBER PinnedToScreen CONSTANT)
    Q_PROPERTY(QString artboardResized MEMBER ArtboardResized CONSTANT)
    Q_PROPERTY(QString frameChanged MEMBER FrameChanged CONSTANT)
    Q_PROPERTY(QString viewAction MEMBER ViewAction CONSTANT)
    Q_PROPERTY(QString annotationDeleted MEMBER AnnotationDeleted CONSTANT)
    Q_PROPERTY(QString undoRedo MEMBER UndoRedo CONSTANT)
    Q_PROPERTY(QString layerChanged MEMBER LayerChanged CONSTANT)
    Q_PROPERTY(QString uiAction MEMBER UiAction CONSTANT)
    Q_PROPERTY(QString documentOpened MEMBER DocumentOpened CONSTANT)
    Q_PROPERTY(QString selectAll MEMBER SelectAll CONSTANT)
    Q_PROPERTY(QString annotationEdited MEMBER AnnotationEdited CONSTANT)
    Q_PROPERTY(QString textDetectionUsed MEMBER TextDetectionUsed CONSTANT)
    Q_PROPERTY(QString onboardingSurvey MEMBER OnboardingSurvey CONSTANT)
    Q_PROPERTY(QString barcodeScanUsed MEMBER BarcodeScanUsed CONSTANT)
    Q_PROPERTY(QString settingsReset MEMBER SettingsReset CONSTANT)
    Q_PROPERTY(QString permissionsAction MEMBER PermissionsAction CONSTANT)
    Q_PROPERTY(QString annotationCreationCancelled MEMBER AnnotationCreationCancelled CONSTANT)
    Q_PROPERTY(QString colorSourceUsed MEMBER ColorSourceUsed CONSTANT)
    Q_PROPERTY(QString exportPreferenceChanged MEMBER ExportPreferenceChanged CONSTANT)
    Q_PROPERTY(QString editorSessionEnded MEMBER EditorSessionEnded CONSTANT)
    Q_PROPERTY(QString annotationPropertyChanged MEMBER AnnotationPropertyChanged CONSTANT)
    Q_PROPERTY(QString documentPropertyChanged MEMBER DocumentPropertyChanged CONSTANT)
    Q_PROPERTY(QString frameNudged MEMBER FrameNudged CONSTANT)
    Q_PROPERTY(QString documentLoadFailed MEMBER DocumentLoadFailed CONSTANT)
    Q_PROPERTY(QString documentClosedDirty MEMBER DocumentClosedDirty CONSTANT)
    Q_PROPERTY(QString selectionChanged MEMBER SelectionChanged CONSTANT)
    Q_PROPERTY(QString featureGated MEMBER FeatureGated CONSTANT)
    Q_PROPERTY(QString updateCheckManual MEMBER UpdateCheckManual CONSTANT)
    Q_PROPERTY(QString supportLinkOpened MEMBER SupportLinkOpened CONSTANT)
    Q_PROPERTY(QString keyTool MEMBER KeyTool CONSTANT)
    Q_PROPERTY(QString keyAction MEMBER KeyAction CONSTANT)
    Q_PROPERTY(QString keyType MEMBER KeyType CONSTANT)
    Q_PROPERTY(QString keyMode MEMBER KeyMode CONSTANT)
    Q_PROPERTY(QString keySource MEMBER KeySource CONSTANT)
    Q_PROPERTY(QString keySetting MEMBER KeySetting CONSTANT)
    Q_PROPERTY(QString keyValue MEMBER KeyValue CONSTANT)
    Q_PROPERTY(QString keyCount MEMBER KeyCount CONSTANT)
    Q_PROPERTY(QString keyMessage MEMBER KeyMessage CONSTANT)
    Q_PROPERTY(QString keyOutcome MEMBER KeyOutcome CONSTANT)
    Q_PROPERTY(QString keyStage MEMBER KeyStage CONSTANT)
    Q_PROPERTY(QString keyTransform MEMBER KeyTransform CONSTANT)
    Q_PROPERTY(QString keyScale MEMBER KeyScale CONSTANT)
    Q_PROPERTY(QString keyFormat MEMBER KeyFormat CONSTANT)
    Q_PROPERTY(QString keyWidth MEMBER KeyWidth CONSTANT)
    Q_PROPERTY(QString keyHeight MEMBER KeyHeight CONSTANT)
    Q_PROPERTY(QString keyFrameCount MEMBER KeyFrameCount CONSTANT)
    Q_PROPERTY(QString keyAnnotationCount MEMBER KeyAnnotationCount CONSTANT)
    Q_PROPERTY(QString keyFrameIndex MEMBER KeyFrameIndex CONSTANT)
    Q_PROPERTY(QString keyConstrained MEMBER KeyConstrained CONSTANT)
    Q_PROPERTY(QString keyHasAssets MEMBER KeyHasAssets CONSTANT)
    Q_PROPERTY(QString keyStitchedHeightPx MEMBER KeyStitchedHeightPx CONSTANT)
    Q_PROPERTY(QString keySizeLimitReached MEMBER KeySizeLimitReached CONSTANT)
    Q_PROPERTY(QString keyDelaySeconds MEMBER KeyDelaySeconds CONSTANT)
    Q_PROPERTY(QString keyShowCursor MEMBER KeyShowCursor CONSTANT)
    Q_PROPERTY(QString keyQuality MEMBER KeyQuality CONSTANT)
    Q_PROPERTY(QString keyResolution MEMBER KeyResolution CONSTANT)
    Q_PROPERTY(QString keyStorageBytes MEMBER KeyStorageBytes CONSTANT)
    Q_PROPERTY(QString keyEncodeMs MEMBER KeyEncodeMs CONSTANT)
    Q_PROPERTY(QString keyMaxFrameEncodeMs MEMBER KeyMaxFrameEncodeMs CONSTANT)
    Q_PROPERTY(QString keyMaxFrameQueueMs MEMBER KeyMaxFrameQueueMs CONSTANT)
    Q_PROPERTY(QString keyFinalizationMs MEMBER KeyFinalizationMs CONSTANT)
    Q_PROPERTY(QString keyFallbackCount MEMBER KeyFallbackCount CONSTANT)
    Q_PROPERTY(QString keyFailureCount MEMBER KeyFailureCount CONSTANT)
    Q_PROPERTY(QString keyWorkerCount MEMBER KeyWorkerCount CONSTANT)
    Q_PROPERTY(QString keyScreenRecording MEMBER KeyScreenRecording CONSTANT)
    Q_PROPERTY(QString keyAccessibility MEMBER KeyAccessibility CONSTANT)
    Q_PROPERTY(QString keyLinesFound MEMBER KeyLinesFound CONSTANT)
    Q_PROPERTY(QString keyCharsFound MEMBER KeyCharsFound CONSTANT)
    Q_PROPERTY(QString keyOcrSource MEMBER KeyOcrSource CONSTANT)
    Q_PROPERTY(QString keyEditorLaunched MEMBER KeyEditorLaunched CONSTANT)
    Q_PROPERTY(QString keyCodesFound MEMBER KeyCodesFound CONSTANT)
    Q_PROPERTY(QString keyBarcodeFormat MEMBER KeyBarcodeFormat CONSTANT)
    Q_PROPERTY(QString keyHasUrl MEMBER KeyHasUrl CONSTANT)
    Q_PROPERTY(QString valZoomIn MEMBER ValZoomIn CONSTANT)
    Q_PROPERTY(QString valZoomOut MEMBER ValZoomOut CONSTANT)
    Q_PROPERTY(QString valActualSize MEMBER ValActualSize CONSTANT)
    Q_PROPERTY(QString valFitToWindow MEMBER ValFitToWindow CONSTANT)
    Q_PROPERTY(QString valRecenter MEMBER ValRecenter CONSTANT)
    Q_PROPERTY(QString valRotateCW MEMBER ValRotateCW CONSTANT)
    Q_PROPERTY(QString valRotateCCW MEMBER ValRotateCCW CONSTANT)
    Q_PROPERTY(QString valFlipH MEMBER ValFlipH CONSTANT)
    Q_PROPERTY(QString valFlipV MEMBER ValFlipV CONSTANT)
    Q_PROPERTY(QString valCopy MEMBER ValCopy CONSTANT)
    Q_PROPERTY(QString valOpenUrl MEMBER ValOpenUrl CONSTANT)
    Q_PROPERTY(QString valPasteAnnotations MEMBER ValPasteAnnotations CONSTANT)
    Q_PROPERTY(QString valPasteImage MEMBER ValPasteImage CONSTANT)
    Q_PROPERTY(QString valSelect MEMBER ValSelect CONSTANT)
    Q_PROPERTY(QString valArrow MEMBER ValArrow CONSTANT)
    Q_PROPERTY(QString valLine MEMBER ValLine CONSTANT)
    Q_PROPERTY(QString valText MEMBER ValText CONSTANT)
    Q_PROPERTY(QString valRectangle MEMBER ValRectangle CONSTANT)
    Q_PROPERTY(QString valEllipse MEMBER ValEllipse CONSTANT)
    Q_PROPERTY(QString valSpotlight MEMBER ValSpotlight CONSTANT)
    Q_PROPERTY(QString valRedact MEMBER ValRedact CONSTANT)
    Q_PROPERTY(QString valPen MEMBER ValPen CONSTANT)
    Q_PROPERTY(QString valHighlight MEMBER ValHighlight CONSTANT)
    Q_PROPERTY(QString valMedia MEMBER ValMedia CONSTANT)
    Q_PROPERTY(QString valCounter MEMBER ValCounter CONSTANT)
    Q_PROPERTY(QString valStickyNote MEMBER ValStickyNote CONSTANT)
    Q_PROPERTY(QString valPan MEMBER ValPan CONSTANT)
    Q_PROPERTY(QString valModeRegion MEMBER ValModeRegion CONSTANT)
    Q_PROPERTY(QString valModeWindow MEMBER ValModeWindow CONSTANT)
    Q_PROPERTY(QString valModeScreen MEMBER ValModeScreen CONSTANT)
    Q_PROPERTY(QString valModeComposite MEMBER ValModeComposite CONSTANT)
    Q_PROPERTY(QString valModeOcr MEMBER ValModeOcr CONSTANT)
    Q_PROPERTY(QString valModeScanCodes MEMBER ValModeScanCodes CONSTANT)
    Q_PROPERTY(QString valModeDelayedRegion MEMBER ValModeDelayedRegion CONSTANT)
    Q_PROPERTY(QString valModeDelayedScreen MEMBER ValModeDelayedScreen CONSTANT)
    Q_PROPERTY(QString valModeDelayedWindow MEMBER ValModeDelayedWindow CONSTANT)
    Q_PROPERTY(QString valModeScrollingRegion MEMBER ValModeScrollingRegion CONSTANT)
    Q_PROPERTY(QString valModeUnknown MEMBER ValModeUnknown CONSTANT)
    Q_PROPERTY(QString valStageSelection MEMBER ValStageSelection CONSTANT)
    Q_PROPERTY(QString valStageCountdown MEMBER ValStageCountdown CONSTANT)
    Q_PROPERTY(QString valStageScrolling MEMBER ValStageScrolling CONSTANT)
    Q_PROPERTY(QString valSourceTray MEMBER ValSourceTray CONSTANT)
    Q_PROPERTY(QString valSourceHotkey MEMBER ValSourceHotkey CONSTANT)
    Q_PROPERTY(QString valSourceQuickAccessPanel MEMBER ValSourceQuickAccessPanel CONSTANT)
    Q_PROPERTY(QString valSourcePreviewFolder MEMBER ValSourcePreviewFolder CONSTANT)
    Q_PROPERTY(QString valSourceEditor MEMBER ValSourceEditor CONSTANT)
    Q_PROPERTY(QString valSourceWheel MEMBER ValSourceWheel CONSTANT)
    Q_PROPERTY(QString valSourceFavorite MEMBER ValSourceFavorite CONSTANT)
    Q_PROPERTY(QString valSourceHistory MEMBER ValSourceHistory CONSTANT)
    Q_PROPERTY(QString valEdit MEMBER ValEdit CONSTANT)
    Q_PROPERTY(QString valDismissFolder MEMBER ValDismissFolder CONSTANT)
    Q_PROPERTY(QString valRevealInFinder MEMBER ValRevealInFinder CONSTANT)
    Q_PROPERTY(QString valDeleteCapture MEMBER ValDeleteCapture CONSTANT)
    Q_PROPERTY(QString valDeleteAllCaptures MEMBER ValDeleteAllCaptures CONSTANT)
    Q_PROPERTY(QString valAddFavorite MEMBER ValAddFavorite CONSTANT)
    Q_PROPERTY(QString valSelectAllType MEMBER ValSelectAllType CONSTANT)
    Q_PROPERTY(QString valDelete MEMBER ValDelete CONSTANT)
    Q_PROPERTY(QString valOpenSystemSettings MEMBER ValOpenSystemSettings CONSTANT)
    Q_PROPERTY(QString valQuitGestureStarted MEMBER ValQuitGestureStarted CONSTANT)
    Q_PROPERTY(QString valQuitGestureConfirmed MEMBER ValQuitGestureConfirmed CONSTANT)
    Q_PROPERTY(QString valUndo MEMBER ValUndo CONSTANT)
    Q_PROPERTY(QString valRedo MEMBER ValRedo CONSTANT)
    Q_PROPERTY(QString valBringToFront MEMBER ValBringToFront CONSTANT)
    Q_PROPERTY(QString valSendToBack MEMBER ValSendToBack CONSTANT)
    Q_PROPERTY(QString valNudgeLeft MEMBER ValNudgeLeft CONSTANT)
    Q_PROPERTY(QString valNudgeRight MEMBER ValNudgeRight CONSTANT)
    Q_PROPERTY(QString valMoveToTrash MEMBER ValMoveToTrash CONSTANT)
    Q_PROPERTY(QString valDeletePermanently MEMBER ValDeletePermanently CONSTANT)
    Q_PROPERTY(QString valGranted MEMBER ValGranted CONSTANT)
    Q_PROPERTY(QString valDenied MEMBER ValDenied CONSTANT)
    Q_PROPERTY(QString valUndetermined MEMBER ValUndetermined CONSTANT)
    Q_PROPERTY(QString valSaveFailed MEMBER ValSaveFailed CONSTANT)
    Q_PROPERTY(QString valCaptureFailed MEMBER ValCaptureFailed CONSTANT)
    Q_PROPERTY(QString valPrefScale MEMBER ValPrefScale CONSTANT)
    Q_PROPERTY(QString valPrefDpi MEMBER ValPrefDpi CONSTANT)
    Q_PROPERTY(QString valPrefFormat MEMBER ValPrefFormat CONSTANT)
    Q_PROPERTY(QString propAppVersion MEMBER PropAppVersion CONSTANT)
    Q_PROPERTY(QString propOs MEMBER PropOs CONSTANT)
    Q_PROPERTY(QString propOsVersion MEMBER PropOsVersion CONSTANT)
    Q_PROPERTY(QString propScreenCount MEMBER PropScreenCount CONSTANT)
    Q_PROPERTY(QString propScreens MEMBER PropScreens CONSTANT)
    Q_PROPERTY(QString propLaunchAtStartup MEMBER PropLaunchAtStartup CONSTANT)

public:
    // The default argument lets the QML engine build the singleton by itself: QML_SINGLETON needs
    // a default constructor or a static create function, and this class declares no create
    // function. Without the default, the engine could not make the object and the property list
    // would be out of reach for QML.
    explicit AnalyticsEvents(QObject* parent = nullptr);

    // Event names
    static inline const QString FirstLaunch = QStringLiteral("first_launch");
    // "static inline" gives the constant one definition for the whole program although several
    // source files include this header; without "inline" a QString member would need a definition
    // in a .cpp file. The MEMBER entry in the property list refers to the constant by name, so
    // renaming the constant means changing its entry too, while changing the literal leaves the
    // entry valid.
    static inline const QString WebsiteLinkOpened = QStringLiteral("website_link_opened");
    // QStringLiteral lays out the characters at compile time, so setting up the constant copies no
    // text to the heap, and a copy of the QString, such as the one a function returns by value,
    // refers to the same characters.
    static inline const QString AppLaunched = QStringLiteral("app_launched");
    // The capture mode lookup compares its event name with this constant: for a frozen region,
    // this text yields "frozen_region" and another name yields "unknown". The comparison is exact
    // and case-sensitive, so a caller that types the text by hand instead of passing the constant
    // loses the match as soon as the literal is edited.
    static inline const QString CaptureStarted = QStringLiteral("capture_started");
    // Four event names begin with "capture_", and this one also ends like "capture_completed".
    // Code that tells events apart has to compare the whole text, since a test on the beginning or
    // the end would mix them.
    static inline const QString CaptureStorageCompleted = QStringLiteral("capture_storage_completed");
    static inline const QString CaptureCompleted = QStringLiteral("capture_completed");
    // For a frozen region the mode lookup gives "unknown" with this name and with
    // "capture_completed", but "frozen_region" with "capture_started". A start and its end
    // therefore can't be matched by mode when both take it from the lookup.
    static inline const QString CaptureCancelled = QStringLiteral("capture_cancelled");
    static inline const QString PermissionsStatus = QStringLiteral("permissions_status");
    // The error types near the end, "save_failed" and "capture_failed", are values and not event
    // names, so a new kind of error can be added there without a new event.
    static inline const QString ErrorOccurred = QStringLiteral("error_occurred");
    static inline const QString AnnotationCreated = QStringLiteral("annotation_created");
    static inline const QString DocumentSaved = QStringLiteral("document_saved");
    static inline const QString MediaImported = QStringLiteral("media_imported");
    static inline const QString SettingChanged = QStringLiteral("setting_changed");
    static inline const QString ToolSelected = QStringLiteral("tool_selected");
    static inline const QString ClipboardOperation = QStringLiteral("clipboard_operation");
    static inline const QString ImageExported = QStringLiteral("image_exported");
    static inline const QString FrameTransformed = QStringLiteral("frame_transformed");
    // A different event from "clipboard_operation", and different again from the value "copy"
    // further down. The three texts are not interchangeable: an event sent under the wrong one is
    // counted under another name.
    static inline const QString CopyToClipboard = QStringLiteral("copy_to_clipboard");
    static inline const QString DragExported = QStringLiteral("drag_exported");
    static inline const QString SharedViaOs = QStringLiteral("shared_via_os");
    static inline const QString PinnedToScreen = QStringLiteral("pinned_to_screen");
    static inline const QString ArtboardResized = QStringLiteral("artboard_resized");
    // Three event names share the beginning "frame_": this one, "frame_transformed" and
    // "frame_nudged". Having separate names means that a count of one does not include the others.
    static inline const QString FrameChanged = QStringLiteral("frame_changed");
    static inline const QString ViewAction = QStringLiteral("view_action");
    static inline const QString AnnotationDeleted = QStringLiteral("annotation_deleted");
    // One name covers both directions, so the name alone does not tell an undo from a redo. The
    // values "undo" and "redo" among the interface actions make that difference.
    static inline const QString UndoRedo = QStringLiteral("undo_redo");
    static inline const QString LayerChanged = QStringLiteral("layer_changed");
    static inline const QString UiAction = QStringLiteral("ui_action");
    static inline const QString DocumentOpened = QStringLiteral("document_opened");
    // An event name, not to be confused with two values that look like it: the tool "select" and
    // the interface action "select_all_type".
    static inline const QString SelectAll = QStringLiteral("select_all");
    static inline const QString AnnotationEdited = QStringLiteral("annotation_edited");
    static inline const QString TextDetectionUsed = QStringLiteral("text_detection_used");
    static inline const QString OnboardingSurvey = QStringLiteral("onboarding_survey");
    static inline const QString BarcodeScanUsed = QStringLiteral("barcode_scan_used");
    static inline const QString SettingsReset = QStringLiteral("settings_reset");
    static inline const QString PermissionsAction = QStringLiteral("permissions_action");
    // Abandoned creation has a name of its own instead of being "annotation_created" with an extra
    // property, so a query for created annotations needs no filter to leave these events out.
    static inline const QString AnnotationCreationCancelled = QStringLiteral("annotation_creation_cancelled");
    static inline const QString ColorSourceUsed = QStringLiteral("color_source_used");
    static inline const QString ExportPreferenceChanged = QStringLiteral("export_preference_changed");
    static inline const QString EditorSessionEnded = QStringLiteral("editor_session_ended");
    static inline const QString AnnotationPropertyChanged = QStringLiteral("annotation_property_changed");
    static inline const QString DocumentPropertyChanged = QStringLiteral("document_property_changed");
    static inline const QString FrameNudged = QStringLiteral("frame_nudged");
    static inline const QString DocumentLoadFailed = QStringLiteral("document_load_failed");
    static inline const QString DocumentClosedDirty = QStringLiteral("document_closed_dirty");
    static inline const QString SelectionChanged = QStringLiteral("selection_changed");
    static inline const QString FeatureGated = QStringLiteral("feature_gated");
    static inline const QString UpdateCheckManual = QStringLiteral("update_check_manual");
    // The constant ends in "Event" but the text does not, so the text can't be derived from the
    // name here. As a native only constant it has no Q_PROPERTY entry, and QML that reads
    // updateAvailableEvent gets undefined. Exposing it takes a new entry in the property list as
    // well as removing the mark.
    static inline const QString UpdateAvailableEvent = QStringLiteral("update_available");  // native only
    static inline const QString UpdateInstalled = QStringLiteral("update_installed");  // native only
    static inline const QString UpdateSkipped = QStringLiteral("update_skipped");  // native only
    static inline const QString UpdatePostponed = QStringLiteral("update_postponed");  // native only
    static inline const QString UpdateChannelChanged = QStringLiteral("update_channel_changed");  // native only
    // Available to QML again, unlike the five names above. The place in this block says nothing
    // about access from QML; the property list decides it, and the mark at the end of a line has
    // to agree with that list.
    static inline const QString SupportLinkOpened = QStringLiteral("support_link_opened");

    // Property keys, general
    static inline const QString KeyTool = QStringLiteral("tool");
    // A key names an entry in the QVariantMap passed to recordEvent. The map holds one value per
    // key, so inserting "action" twice keeps the later value. In a QML object literal the key has
    // to stand in square brackets, as in [AnalyticsEvents.keyAction], for the text behind the
    // property to be used.
    static inline const QString KeyAction = QStringLiteral("action");
    static inline const QString KeyType = QStringLiteral("type");
    // The entry whose value the capture mode lookup supplies. The lookup also needs the event
    // name, so a map prepared for one event can't simply be sent under another: a frozen region
    // would carry the wrong text.
    static inline const QString KeyMode = QStringLiteral("mode");
    // Separate from "ocr_source" further down, so one map can hold both without one overwriting
    // the other.
    static inline const QString KeySource = QStringLiteral("source");
    static inline const QString KeySetting = QStringLiteral("setting");
    // This key says nothing about what the value belongs to; "setting" beside it can name that.
    // Sent alone, an entry such as "value": 3 could not be assigned to a setting.
    static inline const QString KeyValue = QStringLiteral("value");
    static inline const QString KeyCount = QStringLiteral("count");
    static inline const QString KeyMessage = QStringLiteral("message");
    // The mark concerns the constant and not the service: QML can't look this text up through the
    // singleton, but recordEvent accepts any string as a key, from QML as well as from native
    // code.
    static inline const QString KeyReason = QStringLiteral("reason");  // native only
    // QML can name this key, but not the two outcomes "success" and "failed", which are native
    // only. A QML caller that needs them first needs entries for them in the property list.
    static inline const QString KeyOutcome = QStringLiteral("outcome");
    static inline const QString KeyStage = QStringLiteral("stage");
    static inline const QString KeyTransform = QStringLiteral("transform");
    // The text "scale" occurs twice in this class, here as a key and in the export preferences as
    // a value. The same holds for "format". The two constants compare equal as strings, so the
    // compiler can't notice when one is used for the other, and editing one literal does not
    // change its twin.
    static inline const QString KeyScale = QStringLiteral("scale");
    static inline const QString KeyFormat = QStringLiteral("format");
    // Not the same text as the user property "app_version": this is a key inside one event, while
    // that one goes through setUserProperty.
    static inline const QString KeyVersion = QStringLiteral("version");  // native only
    static inline const QString KeyPlatform = QStringLiteral("platform");  // native only
    static inline const QString KeyChannel = QStringLiteral("channel");  // native only

    // Property keys, capture and document
    static inline const QString KeyWidth = QStringLiteral("width");
    // "width" and "height" carry no unit in their text, in contrast to "stitched_height_px" below.
    // Whoever adds a sender has to use the unit of the existing senders, since the receiver can't
    // tell them apart.
    static inline const QString KeyHeight = QStringLiteral("height");
    static inline const QString KeyFrameCount = QStringLiteral("frame_count");
    static inline const QString KeyAnnotationCount = QStringLiteral("annotation_count");
    static inline const QString KeyFrameIndex = QStringLiteral("frame_index");
    static inline const QString KeyConstrained = QStringLiteral("constrained");
    static inline const QString KeyHasAssets = QStringLiteral("has_assets");
    // The unit is part of the key. A height measured in another unit, such as device-independent
    // pixels on a scaled screen, needs converting first: 600 of them at a ratio of 2 make 1200
    // pixels.
    static inline const QString KeyStitchedHeightPx = QStringLiteral("stitched_height_px");
    static inline const QString KeySizeLimitReached = QStringLiteral("size_limit_reached");
    // The unit in the text is seconds, so a delay of three seconds goes out as 3. A value taken
    // straight from a millisecond timer, 3000, would read as 50 minutes.
    static inline const QString KeyDelaySeconds = QStringLiteral("delay_seconds");
    static inline const QString KeyShowCursor = QStringLiteral("show_cursor");

    // Property keys, frame storage
    static inline const QString KeyQuality = QStringLiteral("quality");
    // A second key beside "quality", not a replacement for it: since the texts differ, one map can
    // hold both entries.
    static inline const QString KeyQualityValue = QStringLiteral("quality_value");  // native only
    static inline const QString KeyResolution = QStringLiteral("resolution");
    // Counted in bytes, so 2 KiB is 2048. Totals above 2147483647 do not fit a 32-bit int, which
    // means the QVariant has to be made from a 64-bit integer before the number is narrowed.
    static inline const QString KeyStorageBytes = QStringLiteral("storage_bytes");
    // The keys ending in "_ms" carry milliseconds, so 1.5 seconds is 1500.
    // QElapsedTimer::elapsed() already gives this unit, while nsecsElapsed() has to be divided by
    // 1000000.
    static inline const QString KeyEncodeMs = QStringLiteral("encode_ms");
    // By its text this is a maximum over frames and not a sum: frames that take 4, 9 and 6 ms give
    // 9, where adding them up would give 19.
    static inline const QString KeyMaxFrameEncodeMs = QStringLiteral("max_frame_encode_ms");
    static inline const QString KeyMaxFrameQueueMs = QStringLiteral("max_frame_queue_ms");
    static inline const QString KeyFinalizationMs = QStringLiteral("finalization_ms");
    static inline const QString KeyFallbackCount = QStringLiteral("fallback_count");
    // Kept apart from "fallback_count", so a fallback and a failure can be reported side by side
    // in one event instead of being merged into one number.
    static inline const QString KeyFailureCount = QStringLiteral("failure_count");
    static inline const QString KeyWorkerCount = QStringLiteral("worker_count");

    // Property keys, permissions
    static inline const QString KeyScreenRecording = QStringLiteral("screen_recording");
    // The permission is the key and its state is the value, which lets one map report
    // "screen_recording" and "accessibility" together, for example the first as "granted" and the
    // second as "denied".
    static inline const QString KeyAccessibility = QStringLiteral("accessibility");

    // Property keys, recognition
    static inline const QString KeyLinesFound = QStringLiteral("lines_found");
    static inline const QString KeyCharsFound = QStringLiteral("chars_found");
    // The two values listed for recognition sources, "full_image" and "region", are native only,
    // although this key itself can be read from QML.
    static inline const QString KeyOcrSource = QStringLiteral("ocr_source");
    static inline const QString KeyEditorLaunched = QStringLiteral("editor_launched");
    static inline const QString KeyCodesFound = QStringLiteral("codes_found");
    // Longer than the general key "format" on purpose of being distinct: an event can state a
    // barcode format and a file format in the same map.
    static inline const QString KeyBarcodeFormat = QStringLiteral("barcode_format");
    static inline const QString KeyHasUrl = QStringLiteral("has_url");

    // View actions
    static inline const QString ValZoomIn = QStringLiteral("zoom_in");
    static inline const QString ValZoomOut = QStringLiteral("zoom_out");
    static inline const QString ValActualSize = QStringLiteral("actual_size");
    static inline const QString ValFitToWindow = QStringLiteral("fit_to_window");
    static inline const QString ValRecenter = QStringLiteral("recenter");

    // Frame transforms
    static inline const QString ValRotateCW = QStringLiteral("rotate_cw");
    // The QML name is valRotateCCW: only the first letter changes case, and the capitals at the
    // end stay. A misspelling such as valRotateCcw gives undefined in QML, where the same slip in
    // native code fails to compile.
    static inline const QString ValRotateCCW = QStringLiteral("rotate_ccw");
    static inline const QString ValFlipH = QStringLiteral("flip_h");
    static inline const QString ValFlipV = QStringLiteral("flip_v");

    // Clipboard and link actions
    static inline const QString ValCopy = QStringLiteral("copy");
    static inline const QString ValOpenUrl = QStringLiteral("open_url");
    static inline const QString ValPasteAnnotations = QStringLiteral("paste_annotations");
    // Pasting has two values, so pasted annotations and a pasted image stay distinguishable under
    // one key. There is no plain "paste" text that would cover both.
    static inline const QString ValPasteImage = QStringLiteral("paste_image");

    // Tools
    static inline const QString ValSelect = QStringLiteral("select");
    static inline const QString ValArrow = QStringLiteral("arrow");
    static inline const QString ValLine = QStringLiteral("line");
    // Just the word "text", like the other short tool values "line", "pen" and "media". Such a
    // value means something only together with its key, so it is not suited to being searched for
    // without one.
    static inline const QString ValText = QStringLiteral("text");
    static inline const QString ValRectangle = QStringLiteral("rectangle");
    static inline const QString ValEllipse = QStringLiteral("ellipse");
    static inline const QString ValSpotlight = QStringLiteral("spotlight");
    static inline const QString ValRedact = QStringLiteral("redact");
    static inline const QString ValPen = QStringLiteral("pen");
    static inline const QString ValHighlight = QStringLiteral("highlight");
    static inline const QString ValMedia = QStringLiteral("media");
    static inline const QString ValCounter = QStringLiteral("counter");
    static inline const QString ValStickyNote = QStringLiteral("sticky_note");
    static inline const QString ValPan = QStringLiteral("pan");

    // Capture modes
    static inline const QString ValModeRegion = QStringLiteral("region");
    // The lookup returns this for a frozen region in "capture_started" and in no other case. It
    // has no entry in the property list, so QML can't compare a mode with it through the
    // singleton.
    static inline const QString ValModeFrozenRegion = QStringLiteral("frozen_region");  // native only
    static inline const QString ValModeWindow = QStringLiteral("window");
    static inline const QString ValModeScreen = QStringLiteral("screen");
    // Returned for the enumerator CompositeScreen, but the text is only "composite". A text built
    // from the enumerator's name, "composite_screen", would not match it.
    static inline const QString ValModeComposite = QStringLiteral("composite");
    // Returned for OcrRegion and shortened in the same way. A count of "region" therefore leaves
    // out text recognition, although that mode has a region in its enumerator too.
    static inline const QString ValModeOcr = QStringLiteral("ocr");
    static inline const QString ValModeScanCodes = QStringLiteral("scan_codes");
    // Delayed captures have values of their own instead of the plain mode plus a flag. A total for
    // regions with and without delay has to add "region" and "delayed_region"; the same goes for
    // screens and windows.
    static inline const QString ValModeDelayedRegion = QStringLiteral("delayed_region");
    static inline const QString ValModeDelayedScreen = QStringLiteral("delayed_screen");
    static inline const QString ValModeDelayedWindow = QStringLiteral("delayed_window");
    static inline const QString ValModeScrollingRegion = QStringLiteral("scrolling_region");
    // The lookup's answer when no case returns a text. It does not prove that a mode lacks a case:
    // a frozen region in "capture_completed" gives it as well.
    static inline const QString ValModeUnknown = QStringLiteral("unknown");

    // Capture stages
    static inline const QString ValStageSelection = QStringLiteral("selection");
    static inline const QString ValStageCountdown = QStringLiteral("countdown");
    // A stage, not a mode: the mode's text is "scrolling_region". The two differ, so an exact
    // comparison keeps them apart, while a test for the beginning "scrolling" matches both.
    static inline const QString ValStageScrolling = QStringLiteral("scrolling");

    // Sources
    static inline const QString ValSourceTray = QStringLiteral("tray");
    static inline const QString ValSourceHotkey = QStringLiteral("hotkey");
    static inline const QString ValSourceQuickAccessPanel = QStringLiteral("quick_access_panel");
    static inline const QString ValSourcePreviewFolder = QStringLiteral("preview_folder");
    static inline const QString ValSourceEditor = QStringLiteral("editor");
    static inline const QString ValSourceWheel = QStringLiteral("wheel");
    // Names a source, whereas "add_favorite" below names an action. The two belong to different
    // groups and can appear in the same event under different keys.
    static inline const QString ValSourceFavorite = QStringLiteral("favorite");
    static inline const QString ValSourceHistory = QStringLiteral("history");

    // Interface actions
    static inline const QString ValEdit = QStringLiteral("edit");
    static inline const QString ValDismissFolder = QStringLiteral("dismiss_folder");
    // The text names the macOS file manager and is a plain constant, so it stays the same on
    // whatever platform the program runs.
    static inline const QString ValRevealInFinder = QStringLiteral("reveal_in_finder");
    static inline const QString ValDeleteCapture = QStringLiteral("delete_capture");
    static inline const QString ValDeleteAllCaptures = QStringLiteral("delete_all_captures");
    static inline const QString ValAddFavorite = QStringLiteral("add_favorite");
    static inline const QString ValSelectAllType = QStringLiteral("select_all_type");
    static inline const QString ValDelete = QStringLiteral("delete");
    static inline const QString ValOpenSystemSettings = QStringLiteral("open_system_settings");
    static inline const QString ValCaptureBlockedLegal = QStringLiteral("capture_blocked_legal");  // native only
    static inline const QString ValQuitGestureStarted = QStringLiteral("quit_gesture_started");
    // Start and confirmation are separate values, so the gestures that were given up can be worked
    // out: 5 started and 3 confirmed leave 2 that were not completed.
    static inline const QString ValQuitGestureConfirmed = QStringLiteral("quit_gesture_confirmed");
    static inline const QString ValUndo = QStringLiteral("undo");
    static inline const QString ValRedo = QStringLiteral("redo");
    static inline const QString ValBringToFront = QStringLiteral("bring_to_front");
    static inline const QString ValSendToBack = QStringLiteral("send_to_back");
    // The constant says nudge but the text is only "left", and its partner is "right". The
    // direction alone does not tell what was moved; the event name has to supply that.
    static inline const QString ValNudgeLeft = QStringLiteral("left");
    static inline const QString ValNudgeRight = QStringLiteral("right");

    // Delete kinds
    static inline const QString ValMoveToTrash = QStringLiteral("move_to_trash");
    // The counterpart of "move_to_trash". Both are kinds of deletion and differ from the plain
    // action "delete", which does not say which kind took place.
    static inline const QString ValDeletePermanently = QStringLiteral("delete_permanently");

    // Permission states
    static inline const QString ValGranted = QStringLiteral("granted");
    static inline const QString ValDenied = QStringLiteral("denied");
    // A third state beside "granted" and "denied", so a permission can't be squeezed into a bool
    // without loss: false would merge a refusal with a state that is not settled yet.
    static inline const QString ValUndetermined = QStringLiteral("undetermined");

    // Error types
    static inline const QString ValSaveFailed = QStringLiteral("save_failed");
    static inline const QString ValCaptureFailed = QStringLiteral("capture_failed");

    // Export preferences
    static inline const QString ValPrefScale = QStringLiteral("scale");
    static inline const QString ValPrefDpi = QStringLiteral("dpi");
    // The same text as the key "format", used here as a value that names which preference is
    // meant. Changing this literal leaves the key as it is.
    static inline const QString ValPrefFormat = QStringLiteral("format");

    // Outcomes
    static inline const QString ValSuccess = QStringLiteral("success");  // native only
    // The general outcome, as opposed to "save_failed" and "capture_failed", which also say what
    // went wrong. An exact comparison with "failed" matches neither of those.
    static inline const QString ValFailed = QStringLiteral("failed");  // native only

    // Recognition sources
    static inline const QString ValOcrSourceImage = QStringLiteral("full_image");  // native only
    // The same text as the capture mode "region", so only the key shows which is meant: "mode" or
    // "ocr_source". The constants stay separate so that one can change without the other, and only
    // the mode can be read from QML.
    static inline const QString ValOcrSourceRegion = QStringLiteral("region");  // native only

    // User properties
    static inline const QString PropAppVersion = QStringLiteral("app_version");
    // The constants in this group are meant as the first argument of setUserProperty, not as keys
    // in an event's map. That call describes the user and takes no event name.
    static inline const QString PropOs = QStringLiteral("os");
    static inline const QString PropOsVersion = QStringLiteral("os_version");
    // setUserProperty takes its value as a QString, unlike the QVariantMap of an event, so a
    // number has to be converted first: two screens go out as "2", for instance through
    // QString::number.
    static inline const QString PropScreenCount = QStringLiteral("screen_count");
    static inline const QString PropScreens = QStringLiteral("screens");
    // A bool needs turning into text too before it can be passed to setUserProperty. The spelling
    // has to be the same at each place that sends it, because "true" and "1" would be two
    // different values.
    static inline const QString PropLaunchAtStartup = QStringLiteral("launch_at_startup");
};

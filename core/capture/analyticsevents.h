/*
 * Gives event names, property names and two property values one shared spelling, so that code
 * recording an event and code adding to it cannot drift apart. The constants are inline, so the
 * header can be included in many source files and still define each string once. The text, not the
 * C++ name, is what the string carries: renaming a constant is harmless, editing its text changes
 * the name.
 */
#pragma once

#include <QString>

// Names of the analytics events the program records and of their properties.
namespace AnalyticsEvents {

inline const QString CaptureStorageCompleted = QStringLiteral("capture_storage_completed");
inline const QString BarcodeScanUsed = QStringLiteral("barcode_scan_used");

inline const QString KeyOutcome = QStringLiteral("outcome");
inline const QString KeyReason = QStringLiteral("reason");
inline const QString KeySource = QStringLiteral("source");
inline const QString KeyCodesFound = QStringLiteral("codes_found");
inline const QString KeyBarcodeFormat = QStringLiteral("barcode_format");
inline const QString KeyHasUrl = QStringLiteral("has_url");

// Val marks a property's value, where Key marks its name.
inline const QString ValSuccess = QStringLiteral("success");
inline const QString ValFailed = QStringLiteral("failed");

inline const QString KeyFormat = QStringLiteral("format");
inline const QString KeyQuality = QStringLiteral("quality");
inline const QString KeyQualityValue = QStringLiteral("quality_value");
inline const QString KeyResolution = QStringLiteral("resolution");
inline const QString KeyFrameCount = QStringLiteral("frame_count");
inline const QString KeyWidth = QStringLiteral("width");
inline const QString KeyHeight = QStringLiteral("height");
// The unit is part of the text, as in storage_bytes or encode_ms.
inline const QString KeyStorageBytes = QStringLiteral("storage_bytes");
inline const QString KeyEncodeMs = QStringLiteral("encode_ms");
inline const QString KeyMaxFrameEncodeMs = QStringLiteral("max_frame_encode_ms");
inline const QString KeyMaxFrameQueueMs = QStringLiteral("max_frame_queue_ms");
inline const QString KeyFinalizationMs = QStringLiteral("finalization_ms");
inline const QString KeyFallbackCount = QStringLiteral("fallback_count");
inline const QString KeyFailureCount = QStringLiteral("failure_count");
inline const QString KeyWorkerCount = QStringLiteral("worker_count");

}

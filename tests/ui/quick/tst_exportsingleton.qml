import QtQuick
import QtTest
import com.orvendale.testing
import com.orvendale.components

// The export service as the editor's components see it: one singleton, through this module's import.
UiTestCase {
    name: "ExportSingleton"

    function test_exportManagerIsImported() {
        verify(ExportManager !== null)
        compare(ExportManager.isExporting, false)
        compare(ExportManager.supportedFormats(), ["PNG", "JPEG", "BMP", "TIFF", "WEBP"])
        ExportManager.exportDPI = 1.0
        compare(ExportManager.exportDPI, 1.0)
        ExportManager.exportDPI = 2.0
    }
}

#include "hotkeydef.h"

#include "hotkeyids.h"
#include "keysequencetext.h"

const std::vector<HotkeyDef>& allHotkeys()
{
    static const std::vector<HotkeyDef> table = {
        {HotkeyIds::RegionCapture, QStringLiteral("capture/hotkey"), QStringLiteral("Meta+Shift+2"),
         QStringLiteral("Region capture"), 0, false},
        {HotkeyIds::FrozenRegionCapture, QStringLiteral("capture/frozenRegionHotkey"), QStringLiteral("Meta+Shift+X"),
         QStringLiteral("Region capture (frozen)"), 1, false},
        {HotkeyIds::WindowCapture, QStringLiteral("capture/windowHotkey"), QStringLiteral("Meta+Shift+W"),
         QStringLiteral("Window capture"), 1, false},
        {HotkeyIds::ScreenCapture, QStringLiteral("capture/screenHotkey"), QStringLiteral("Meta+Shift+1"),
         QStringLiteral("Screen capture"), 1, false},
        {HotkeyIds::CompositeScreen, QStringLiteral("capture/compositeScreenHotkey"), QStringLiteral("Meta+Shift+0"),
         QStringLiteral("Composite screen"), 1, true},
        {HotkeyIds::OcrCapture, QStringLiteral("ocr/captureHotkey"), QStringLiteral("Meta+Shift+O"),
         QStringLiteral("OCR capture"), 1, false},
        {HotkeyIds::ScanCodes, QStringLiteral("capture/scanCodesHotkey"), QStringLiteral("Meta+Shift+B"),
         QStringLiteral("Scan codes (QR / barcode)"), 1, false},
        {HotkeyIds::DelayedCapture, QStringLiteral("capture/delayedHotkey"), QStringLiteral("Meta+Shift+7"),
         QStringLiteral("Delayed capture"), 1, false},
        {HotkeyIds::DelayedScreenCapture, QStringLiteral("capture/delayedScreenHotkey"), QStringLiteral("Meta+Shift+8"),
         QStringLiteral("Delayed screen capture"), 1, false},
        {HotkeyIds::DelayedWindowCapture, QStringLiteral("capture/delayedWindowHotkey"), QStringLiteral("Meta+Shift+9"),
         QStringLiteral("Delayed window capture"), 1, false},
        {HotkeyIds::ScrollCapture, QStringLiteral("capture/scrollHotkey"), QStringLiteral("Meta+Shift+J"),
         QStringLiteral("Scrolling capture"), 1, false},
        {HotkeyIds::ShowHistory, QStringLiteral("preview/showHistoryHotkey"), QStringLiteral("Meta+Shift+L"),
         QStringLiteral("Show capture history"), 1, false},
        {HotkeyIds::QuickAccessPanel, QStringLiteral("panel/quickAccessPanelHotkey"), QStringLiteral("Meta+Shift+P"),
         QStringLiteral("Quick Access Panel"), 1, false},
    };
    return table;
}

const HotkeyDef* findHotkey(const QString& id)
{
    for (const HotkeyDef& hotkey : allHotkeys()) {
        if (hotkey.id == id)
            return &hotkey;
    }
    return nullptr;
}

bool hotkeyEnabled(const HotkeyDef& hotkey, bool experimentalFeatures)
{
    return !hotkey.experimentalOnly || experimentalFeatures;
}

QKeySequence qhotkeySequence(const QString& text)
{
    return KeySequenceText::sequence(text);
}

#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The identifiers of the global hotkeys, shared by the native code (static constants) and the
// user interface (constant properties of a singleton the engine creates itself).
class HotkeyIds : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString regionCapture READ regionCapture CONSTANT)
    Q_PROPERTY(QString frozenRegionCapture READ frozenRegionCapture CONSTANT)
    Q_PROPERTY(QString windowCapture READ windowCapture CONSTANT)
    Q_PROPERTY(QString screenCapture READ screenCapture CONSTANT)
    Q_PROPERTY(QString compositeScreen READ compositeScreen CONSTANT)
    Q_PROPERTY(QString ocrCapture READ ocrCapture CONSTANT)
    Q_PROPERTY(QString scanCodes READ scanCodes CONSTANT)
    Q_PROPERTY(QString delayedCapture READ delayedCapture CONSTANT)
    Q_PROPERTY(QString delayedScreenCapture READ delayedScreenCapture CONSTANT)
    Q_PROPERTY(QString delayedWindowCapture READ delayedWindowCapture CONSTANT)
    Q_PROPERTY(QString scrollCapture READ scrollCapture CONSTANT)
    Q_PROPERTY(QString showHistory READ showHistory CONSTANT)
    Q_PROPERTY(QString quickAccessPanel READ quickAccessPanel CONSTANT)

public:
    explicit HotkeyIds(QObject* parent = nullptr) : QObject(parent) {}

    static inline const QString RegionCapture = QStringLiteral("regionCapture");
    static inline const QString FrozenRegionCapture = QStringLiteral("frozenRegionCapture");
    static inline const QString WindowCapture = QStringLiteral("windowCapture");
    static inline const QString ScreenCapture = QStringLiteral("screenCapture");
    static inline const QString CompositeScreen = QStringLiteral("compositeScreen");
    static inline const QString OcrCapture = QStringLiteral("ocrCapture");
    static inline const QString ScanCodes = QStringLiteral("scanCodes");
    static inline const QString DelayedCapture = QStringLiteral("delayedCapture");
    static inline const QString DelayedScreenCapture = QStringLiteral("delayedScreenCapture");
    static inline const QString DelayedWindowCapture = QStringLiteral("delayedWindowCapture");
    static inline const QString ScrollCapture = QStringLiteral("scrollCapture");
    static inline const QString ShowHistory = QStringLiteral("showHistory");
    static inline const QString QuickAccessPanel = QStringLiteral("quickAccessPanel");

    QString regionCapture() const { return RegionCapture; }
    QString frozenRegionCapture() const { return FrozenRegionCapture; }
    QString windowCapture() const { return WindowCapture; }
    QString screenCapture() const { return ScreenCapture; }
    QString compositeScreen() const { return CompositeScreen; }
    QString ocrCapture() const { return OcrCapture; }
    QString scanCodes() const { return ScanCodes; }
    QString delayedCapture() const { return DelayedCapture; }
    QString delayedScreenCapture() const { return DelayedScreenCapture; }
    QString delayedWindowCapture() const { return DelayedWindowCapture; }
    QString scrollCapture() const { return ScrollCapture; }
    QString showHistory() const { return ShowHistory; }
    QString quickAccessPanel() const { return QuickAccessPanel; }
};

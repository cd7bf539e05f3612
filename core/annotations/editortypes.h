/*
 * Gives C++ and QML one vocabulary of enumerations and annotation type strings. Each enumeration
 * is registered with Q_ENUM so that QML can name its values, and each type string is a static
 * function that also backs a constant property. The two conversion functions link the tools to the
 * strings and use plain int for the tool, so callers cast at that boundary.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The constants that the annotation model, the document and the editor UI share: the editor's
// enumerations and the twelve annotation type strings.
class EditorTypes : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString arrowType READ arrowType CONSTANT)
    Q_PROPERTY(QString lineType READ lineType CONSTANT)
    Q_PROPERTY(QString textType READ textType CONSTANT)
    Q_PROPERTY(QString rectangleType READ rectangleType CONSTANT)
    Q_PROPERTY(QString ellipseType READ ellipseType CONSTANT)
    Q_PROPERTY(QString spotlightType READ spotlightType CONSTANT)
    Q_PROPERTY(QString redactType READ redactType CONSTANT)
    Q_PROPERTY(QString mediaType READ mediaType CONSTANT)
    Q_PROPERTY(QString counterType READ counterType CONSTANT)
    Q_PROPERTY(QString penType READ penType CONSTANT)
    Q_PROPERTY(QString highlightType READ highlightType CONSTANT)
    Q_PROPERTY(QString stickyNoteType READ stickyNoteType CONSTANT)

public:
    // Select, Pan, Artboard and Timeline have no annotation type string, so toolTypeToString
    // returns an empty string for them. Select is also the answer of stringToToolType for an
    // unknown string, so that result alone does not prove a match.
    enum class ToolType {
        Select = 0,
        Arrow = 1,
        Line = 2,
        Text = 3,
        Rectangle = 4,
        Ellipse = 5,
        Spotlight = 6,
        Pan = 7,
        Redact = 8,
        Artboard = 9,
        Pen = 10,
        Highlight = 11,
        Media = 12,
        Counter = 13,
        StickyNote = 14,
        Timeline = 15
    };
    Q_ENUM(ToolType)

    enum class DragMode {
        None = 0,
        ControlPoint = 1,
        BoundingBoxHandle = 2,
        Rotate = 3,
        Annotation = 4,
        Marquee = 5,
        ViewportPan = 6,
        CreateDrag = 7
    };
    Q_ENUM(DragMode)

    enum class ResizeSource {
        // None is the default argument of updateFromBounds. CounterAnnotation uses the value to
        // choose which corner stays put: the north and west handles and the two mixed corners have
        // their own cases, and the rest, None and Floating included, keep the top left.
        None = 0,
        NorthWest = 1,
        North = 2,
        NorthEast = 3,
        East = 4,
        SouthEast = 5,
        South = 6,
        SouthWest = 7,
        West = 8,
        Floating = 9
    };
    Q_ENUM(ResizeSource)

    enum class ControlPointType { Anchor = 0, Curve = 1 };
    // ControlPoint stores this as a plain int whose default of 0 means Anchor.
    Q_ENUM(ControlPointType)

    enum class ControlPointVisibility { Hidden = 0, OnSelect = 1, OnEdit = 2 };
    Q_ENUM(ControlPointVisibility)

    enum class FontStyle { Standard = 0, Outlined = 1, Box = 2 };
    Q_ENUM(FontStyle)

    enum class ToastState { Success = 0, Info = 1, Warning = 2, Error = 3 };
    Q_ENUM(ToastState)

    enum class ScrollFeedback {
        Idle = 0,
        Capturing = 1,
        TooFast = 2,
        Backward = 3,
        NoNewContent = 4,
        ReachedEnd = 5,
        SizeLimit = 6,
        LostPlace = 7
    };
    Q_ENUM(ScrollFeedback)

    enum class CaptureMode {
        Region = 0,
        Window = 1,
        Screen = 2,
        CompositeScreen = 3,
        OcrRegion = 4,
        DelayedRegion = 5,
        DelayedScreen = 6,
        DelayedWindow = 7,
        ScrollingRegion = 8,
        FrozenRegion = 9,
        ScanCodes = 10
    };
    Q_ENUM(CaptureMode)

    explicit EditorTypes(QObject* parent = nullptr);

    // These functions must stay static and without parameters, because the tool table in the
    // source file stores their addresses. Annotation classes return the same strings from type(),
    // so a changed spelling alters both the lookups and the type an annotation reports. Matching
    // is exact: "sticky_note" is found, "Sticky_Note" is not.
    static QString arrowType() { return QStringLiteral("arrow"); }
    static QString lineType() { return QStringLiteral("line"); }
    static QString textType() { return QStringLiteral("text"); }
    static QString rectangleType() { return QStringLiteral("rectangle"); }
    static QString ellipseType() { return QStringLiteral("ellipse"); }
    static QString spotlightType() { return QStringLiteral("spotlight"); }
    static QString redactType() { return QStringLiteral("redact"); }
    static QString mediaType() { return QStringLiteral("media"); }
    static QString counterType() { return QStringLiteral("counter"); }
    static QString penType() { return QStringLiteral("pen"); }
    static QString highlightType() { return QStringLiteral("highlight"); }
    static QString stickyNoteType() { return QStringLiteral("sticky_note"); }

    // The annotation type string of a tool; empty for the tools that create no annotation and
    // for values outside the enumeration.
    Q_INVOKABLE static QString toolTypeToString(int toolType);
    // The tool whose type string is exactly the argument; Select for anything else.
    Q_INVOKABLE static int stringToToolType(const QString& typeString);
};

/*
 * Supplies a QML window as source text and fills a document with a repeatable load of annotations
 * for it to draw. addAnnotations works on the document alone, while the scene's open() makes that
 * document current in the editor session and on the canvas. The scene's other functions act on the
 * shared EditorSession or send EditorEvents, so they rely on open() having run. close() lets go of
 * the document in both places.
 */
#pragma once

// The editor canvas as the benchmarks show it: the zoomable canvas and the annotation canvas over a
// document's capture, with the session calls the editor makes, and 500 annotations of the kinds a user
// draws most.
#include "document.h"

#include <QPointF>
#include <QRandomGenerator>
#include <QSize>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace AnnotatedCanvas {

// open() resets the session before naming the new document, so nothing set for the last one
// carries over, and asks for the viewport only after the canvas has its content size and
// dimensions. The annotation canvas follows window.document by binding and gets null after
// close(). zoomStep zooms about (960, 540), the middle of the window at its initial size.
inline const char* kScene = R"(
import QtQuick
import QtQuick.Window
import com.orvendale.annotations
import com.orvendale.components

Window {
    id: window
    property var document: null
    property alias canvas: zoomableCanvas
    width: 1920
    height: 1080
    color: "#202020"

    ZoomableCanvas {
        id: zoomableCanvas
        anchors.fill: parent

        AnnotationCanvas {
            anchors.fill: parent
            document: window.document
            compositionModel: window.document ? window.document.compositionModel : null
            dimensions: zoomableCanvas.dimensions
            viewportWidth: zoomableCanvas.width
            viewportHeight: zoomableCanvas.height
            viewRect: zoomableCanvas.visibleContentRect
        }
    }

    function open(document) {
        const capture = document.captureModel
        EditorSession.reset()
        EditorSession.currentDocument = document
        window.document = document
        zoomableCanvas.contentWidth = capture.mediaWidth
        zoomableCanvas.contentHeight = capture.mediaHeight
        zoomableCanvas.dimensions = capture.nativeSelectionMask
        zoomableCanvas.showBackground = true
        zoomableCanvas.backgroundImageUrl = capture.imageProviderUrl
        EditorEvents.viewportInitializationRequested()
    }

    function edit(annotationId) {
        EditorEvents.editRequested(annotationId)
    }

    function close() {
        EditorSession.currentDocument = null
        window.document = null
    }

    function pan(dx) {
        EditorSession.viewport.pan = Qt.point(EditorSession.viewport.pan.x + dx, EditorSession.viewport.pan.y)
    }

    // As the select tool does while the pointer moves an annotation.
    function startDrag(annotationId) {
        EditorSession.startDrag(EditorTypes.DragMode.Annotation, annotationId)
    }

    function endDrag() {
        EditorSession.endDrag()
    }

    function zoomStep(factor) {
        EditorEvents.zoomRequested(factor, Qt.point(960, 540))
    }
}
)";

// Gives a flat list with three numbers per point: x, y and a fixed 0.5, so 200 points make 600
// entries. The first point is (0, 0). Each step adds -1 to 5 in x and -3 to 3 in y, so a stroke
// wanders to the right, by about 400 over 200 points.
inline QVariantList strokeData(QRandomGenerator& random, int points)
{
    QVariantList data;
    double x = 0;
    double y = 0;
    for (int i = 0; i < points; ++i) {
        data << x << y << 0.5;
        x += random.bounded(6.0) - 1.0;
        y += random.bounded(6.0) - 3.0;
    }
    return data;
}

// `count` annotations over the frame: arrows, lines, rectangles (every other one filled), ellipses and
// 200-point pen strokes, with their shadows on unless told. Gives the id of one rectangle, for a drag.
inline QString addAnnotations(Document* document, const QSize& size, int count = 500, bool shadows = true)
{
    // The fixed seed gives repeated runs of a build the same annotations. An extra draw anywhere
    // in the loop changes all that come after it.
    QRandomGenerator random(7);
    QString dragged;
    for (int i = 0; i < count; ++i) {
        // The size must be more than 400 wide and 300 high, as bounded() needs a positive limit.
        // The margin keeps the start away from the right and bottom edges.
        const QPointF position(random.bounded(size.width() - 400), random.bounded(size.height() - 300));
        const QPointF end(100 + random.bounded(250.0), random.bounded(200.0));
        QVariantMap properties{{QStringLiteral("position"), position}, {QStringLiteral("shadowEnabled"), shadows}};
        QString type;
        // The kinds take turns, so 500 annotations hold 100 of each.
        switch (i % 5) {
        case 0:
            type = QStringLiteral("arrow");
            properties.insert(QStringLiteral("endPoint"), end);
            break;
        case 1:
            type = QStringLiteral("line");
            properties.insert(QStringLiteral("endPoint"), end);
            break;
        case 2:
            type = QStringLiteral("rectangle");
            properties.insert(QStringLiteral("endPoint"), end);
            // Rectangles fall on i = 2, 7, 12, for which i / 5 is 0, 1, 2, so the style alternates
            // between 0 and 1.
            properties.insert(QStringLiteral("fillStyle"), (i / 5) % 2);
            break;
        case 3:
            type = QStringLiteral("ellipse");
            properties.insert(QStringLiteral("endPoint"), end);
            break;
        default:
            type = QStringLiteral("pen");
            properties.insert(QStringLiteral("strokeData"), strokeData(random, 200));
        }
        const QString id = document->addAnnotation(type, properties);
        // This is the first rectangle. With a count below 3 there is none and the returned id is
        // empty.
        if (i == 2)
            dragged = id;
    }
    return dragged;
}

}

// The hit test of one hover move at 1,000 annotations, nothing selected, over points far off every box
// (every row is asked) and points on the boxes, median of 9 runs of 200 moves. Beside each
// other in one run: the canvas's former search in QML, which read every row's roles, sorted the visible
// rows and asked each annotation in turn, and the composition model's annotationAt called from QML.
// Goal: the model's at least ten times faster.
#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "logger.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kAnnotations = 1000;
constexpr int kMoves = 200;
constexpr int kRuns = 9;

// The former search, as the canvas ran it; the model's beside it.
const char* const kSearches = R"(
import QtQml
QtObject {
    function rowsInPaintOrder(model) {
        const rows = []
        for (let row = 0; row < model.rowCount(); ++row) {
            const index = model.index(row, 0)
            if (model.data(index, 259) !== true)
                continue
            const id = model.data(index, 258)
            const annotation = model.getAnnotationObject(id)
            rows.push({ id: id, layer: model.data(index, 261), row: row,
                        redaction: !!annotation && annotation.type === "redact" })
        }
        return rows.sort((a, b) => (a.redaction - b.redaction) || (b.layer - a.layer) || (b.row - a.row))
    }

    function formerSearch(model, point, zoom) {
        const normal = Math.max(1.0, Math.pow(1 / zoom, 1.3))
        for (const entry of rowsInPaintOrder(model)) {
            const annotation = model.getAnnotationObject(entry.id)
            if (!annotation)
                continue
            const local = model.toLocalCoordinates(entry.id, point)
            if (annotation.containsPoint(local, normal))
                return entry.id
        }
        return null
    }

    function modelSearch(model, point, zoom) {
        const id = model.annotationAt(point, zoom, [])
        return id !== "" ? id : null
    }

    // The ids found, "" for a miss, joined by commas.
    function hover(search, model, points) {
        const found = []
        for (const point of points)
            found.push(search(model, point, 1) || "")
        return found.join(",")
    }

    function runFormer(model, points) { return hover(formerSearch, model, points) }
    function runModel(model, points) { return hover(modelSearch, model, points) }
}
)";

// Filled boxes of 40 x 30 on a grid of 50 x 40 across 2,000 x 1,000, every tenth a redaction, layers mixed.
void fill(CompositionModel& model)
{
    for (int i = 0; i < kAnnotations; ++i) {
        const bool redaction = i % 10 == 0;
        const QString type = redaction ? QStringLiteral("redact") : QStringLiteral("rectangle");
        Annotation* annotation = AnnotationFactory::instance()->createAnnotation(type);
        annotation->setProperty("startPoint", QPointF(0, 0));
        annotation->setProperty("endPoint", QPointF(40, 30));
        annotation->setProperty("fillStyle", 1);
        AnnotationComposition composition;
        composition.layer = (i * 7) % 13;
        composition.transform.translate((i % 40) * 50, (i / 40) * 40);
        model.addAnnotation(annotation, composition);
    }
}

// The boxes' centres, or as many points far off every box.
QVariantList hoverPoints(bool hitting)
{
    QVariantList points;
    for (int i = 0; i < kMoves; ++i) {
        const int cell = (i * 37) % kAnnotations;
        const QPointF corner((cell % 40) * 50, (cell / 40) * 40);
        points.append(hitting ? corner + QPointF(20, 15) : corner + QPointF(5000, 5000));
    }
    return points;
}

double medianMsPerMove(QObject* searches, const char* method, CompositionModel* model, const QVariantList& points,
                       QString* found)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QVariant result;
        QElapsedTimer timer;
        timer.start();
        QMetaObject::invokeMethod(searches, method, Q_RETURN_ARG(QVariant, result),
                                  Q_ARG(QVariant, QVariant::fromValue<QObject*>(model)), Q_ARG(QVariant, points));
        times.push_back(timer.nsecsElapsed() / 1e6 / kMoves);
        *found = result.toString();
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

}

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    AnnotationFactory::initialize();
    CompositionModel model(nullptr);
    fill(model);

    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(kSearches, QUrl());
    std::unique_ptr<QObject> searches(component.create());
    if (!searches) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }

    std::printf("one hover move at %d annotations, median of %d runs of %d moves\n", kAnnotations, kRuns, kMoves);
    std::printf("%-22s %16s %16s %9s\n", "points", "former QML (ms)", "model (ms)", "speed-up");
    bool ok = true;
    for (bool hitting : {false, true}) {
        const QVariantList points = hoverPoints(hitting);
        QString formerFound;
        QString modelFound;
        const double former = medianMsPerMove(searches.get(), "runFormer", &model, points, &formerFound);
        const double current = medianMsPerMove(searches.get(), "runModel", &model, points, &modelFound);
        const qsizetype hits = kMoves - formerFound.split(QLatin1Char(',')).count(QString());
        const bool agree = formerFound == modelFound && hits == (hitting ? kMoves : 0);
        ok = ok && agree;
        std::printf("%-22s %16.3f %16.4f %8.0fx %s\n", hitting ? "over a box" : "over nothing", former, current,
                    current > 0 ? former / current : 0.0, agree ? "" : "FAILED: the searches disagree");
    }
    return ok ? 0 : 1;
}

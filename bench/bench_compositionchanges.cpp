// One drag step of a select-all: one geometryChanged on every annotation of a composition, with a view's
// dataChanged counter attached, at 1,000 and 4,000 annotations (median of 9 runs). Beside it, the floor:
// the same signals emitted by annotations that no model listens to. Goal: linear growth, under 5 ms at 4,000.
#include "annotation.h"
#include "annotationfactory.h"
#include "compositionmodel.h"
#include "logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 9;

// Takes its own copy to sort, so the caller's list keeps its run order. With 9 times it returns
// index 4, the fifth smallest; an even count would give the upper of the two middle values, and an
// empty list makes at() throw.
double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

double emitAll(const QList<Annotation*>& annotations)
{
    QElapsedTimer timer;
    timer.start();
    for (Annotation* annotation : annotations)
        emit annotation->geometryChanged();
    // Nanoseconds divided by 1e6 keep the fraction of a millisecond that a whole-millisecond
    // reading would drop.
    return timer.nsecsElapsed() / 1e6;
}

struct Result
{
    double modelMs = 0;
    double floorMs = 0;
    qint64 rowsNotified = 0;
};

Result measure(int count)
{
    CompositionModel model(nullptr);
    QList<Annotation*> inModel;
    for (int i = 0; i < count; ++i) {
        Annotation* annotation = AnnotationFactory::instance()->createAnnotation(QStringLiteral("rectangle"));
        model.addAnnotation(annotation, {});
        inModel.append(annotation);
    }
    Result result;
    // Connected after the annotations are added, so signals from filling the model don't count. It
    // adds one per signal, whatever range of rows that signal covers.
    QObject::connect(&model, &CompositionModel::dataChanged, &model, [&result] { ++result.rowsNotified; });

    // Owns the floor's annotations; unwatched holds plain pointers to them, in the list type
    // emitAll takes.
    std::vector<std::unique_ptr<Annotation>> alone;
    QList<Annotation*> unwatched;
    for (int i = 0; i < count; ++i) {
        alone.emplace_back(AnnotationFactory::instance()->createAnnotation(QStringLiteral("rectangle")));
        unwatched.append(alone.back().get());
    }

    std::vector<double> modelTimes;
    std::vector<double> floorTimes;
    // The two sets take turns, so a slow spell of the machine tends to hit both.
    for (int run = 0; run < kRuns; ++run) {
        modelTimes.push_back(emitAll(inModel));
        floorTimes.push_back(emitAll(unwatched));
    }
    result.modelMs = medianMs(modelTimes);
    result.floorMs = medianMs(floorTimes);
    return result;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Logger::s_logLevel = Logger::Error;
    AnnotationFactory::initialize();
    std::printf("one geometryChanged on every annotation, median of %d runs\n", kRuns);
    double perAnnotationAt1000 = 0;
    bool ok = true;
    // 1,000 must come first, as its cost is the base for the growth. If 1,000 take 1 ms and 4,000
    // take 4 ms, growth is x1.00; 16 ms would give x4.00.
    for (int count : {1000, 4000}) {
        const Result result = measure(count);
        // The counter runs on through all the runs, so 4,000 annotations need 36,000 signals.
        const bool notifiedAll = result.rowsNotified == qint64(count) * kRuns;
        ok = ok && notifiedAll;
        const double perAnnotation = result.modelMs / count;
        if (count == 1000)
            perAnnotationAt1000 = perAnnotation;
        std::printf("%5d annotations: model %.2f ms | floor (no model) %.2f ms | growth per annotation x%.2f of 1,000's | %s\n",
                    count, result.modelMs, result.floorMs, perAnnotationAt1000 > 0 ? perAnnotation / perAnnotationAt1000 : 0.0,
                    notifiedAll ? "every row notified" : "FAILED: rows missing");
    }
    // Only the signal count decides the exit code; a missed time goal still returns 0.
    return ok ? 0 : 1;
}

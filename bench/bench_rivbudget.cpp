// The animation runtime's instance budget against hostile .riv files: each case imported through the program's
// asset loader (files beside the document in a folder of its own), then, when accepted, its default artboard
// bound to its default view model and drawn into a frame of 1920 x 1080 with QPainter, one unit per pixel. The
// cases are the hostile files of the budget's tests, the four that cost drawing time at their own size, and those
// four again at the budget's limit, which must still draw in time. Each case runs in a process of its own, which
// reports whether the file was accepted (else why not), the import's time, the first frame's time (which lays
// out text and builds gradients), the median of the next frames (each one advance and one draw) and the process's
// peak resident memory from the import on (its files made); the floor in the same run is an empty artboard's.
// Goal: every accepted file's frames within 100 ms. The row of 64 edges crossing the frame shows what the budget
// does not bound: long edges that cross each other cost the antialiasing rasterizer about the square of how many
// cross a row, whatever their vertices number.
// build/bench/bench_rivbudget [frames]
#include "riveqtassetloader.h"
#include "rivartboardinstance.h"
#include "rivfile.h"
#include "rivformat.h"
#include "rivrastercontext.h"
#include "rivrenderer.h"
#include "rivstatemachineinstance.h"
#include "rivviewmodelinstance.h"
#include "rivwriter.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace riv;

namespace {

constexpr QSize kFrame(1920, 1080);
constexpr double kGoalMs = 100;

QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon file whose one directory entry says 256 x 256 around that PNG.
QByteArray icoAround(const QByteArray &pngBytes)
{
    QByteArray ico(22, '\0');
    qToLittleEndian<quint16>(1, ico.data() + 2); // icon
    qToLittleEndian<quint16>(1, ico.data() + 4); // one entry; width and height 0 say 256
    qToLittleEndian<quint16>(1, ico.data() + 10); // planes
    qToLittleEndian<quint16>(32, ico.data() + 12); // bits per pixel
    qToLittleEndian<quint32>(quint32(pngBytes.size()), ico.data() + 14);
    qToLittleEndian<quint32>(22, ico.data() + 18);
    return ico + pngBytes;
}

Artboard screen()
{
    return Artboard{ .name = "Main", .width = float(kFrame.width()), .height = float(kFrame.height()) };
}

Paint solid(quint32 colour)
{
    return Paint{ .colour = colour };
}

Vertex corner(double x, double y)
{
    const auto fx = float(x), fy = float(y);
    return Vertex{ fx, fy, fx, fy, fx, fy };
}

// A closed zigzag of that many straight edges between the frame's top and bottom, every other one slanting across
// the frame so that each crosses many others.
Path selfCrossing(int points)
{
    Path path{ .kind = PathKind::Points, .closed = true };
    for (int i = 0; i < points; ++i) {
        const double x = kFrame.width() * double(i % 4 < 2 ? i : (i + points / 2) % points) / points;
        path.vertices.append(corner(x, i % 2 ? kFrame.height() : 0));
    }
    return path;
}

// A closed polygon of that many corners on a circle filling the frame's height.
Path circle(int points)
{
    Path path{ .kind = PathKind::Points, .closed = true };
    for (int i = 0; i < points; ++i) {
        const double angle = 2 * M_PI * i / points;
        path.vertices.append(corner(kFrame.width() / 2.0 + kFrame.height() / 2.0 * std::cos(angle),
                                    kFrame.height() / 2.0 * (1 + std::sin(angle))));
    }
    return path;
}

Node shape(QList<Path> paths, QList<Paint> paints)
{
    return Node{ .name = "shape", .kind = NodeKind::Shape, .paths = std::move(paths), .paints = std::move(paints) };
}

// What a case hands the importer: the document, and files to put beside it.
struct Case
{
    Document document{};
    QList<std::pair<QString, QByteArray>> files{};
    QList<std::pair<QString, qint64>> sparseFiles{};
};

Case emptyArtboard()
{
    return { Document{ .artboards = { screen() } } };
}

Case itemsOn(PropertyKind kind)
{
    Document d{ .artboards = { screen() } };
    d.enums.append(Enum{ .name = "E", .values = { "a" } });
    d.viewModels.append(ViewModel{
        .name = "V",
        .properties = { Property{ .name = "p", .kind = kind, .reference = kind == PropertyKind::Enum ? 0 : -1 } },
        .instances = { Instance{ .name = "i", .values = { Value{ .kind = kind, .index = 0, .items = { 0 } } } } } });
    d.artboards[0].defaultViewModel = 0;
    return { d };
}

Case itemsOnString(int items)
{
    Case c = itemsOn(PropertyKind::String);
    c.document.viewModels[0].instances[0].values[0].items.fill(0, items);
    return c;
}

Case nestedLeaf(int vertices, int paints, int nestings)
{
    Artboard leaf{ .name = "Leaf", .width = 100, .height = 100 };
    leaf.nodes.append(shape({ circle(vertices) }, QList<Paint>(paints, solid(0x40FF0000))));
    Artboard main = screen();
    for (int i = 0; i < nestings; ++i)
        main.nodes.append(Node{ .kind = NodeKind::NestedArtboard, .artboard = 1 });
    return { Document{ .artboards = { main, leaf } } };
}

Case manyPaints(int vertices, int paints)
{
    Artboard main = screen();
    main.nodes.append(shape({ circle(vertices) }, QList<Paint>(paints, solid(0x10FF0000))));
    return { Document{ .artboards = { main } } };
}

Case onePath(Path path)
{
    Artboard main = screen();
    main.nodes.append(shape({ std::move(path) }, { solid(0x80FF0000) }));
    return { Document{ .artboards = { main } } };
}

// A view model of that many number properties, and one holding a list of that many items of it.
Case bigList(int properties, int items)
{
    ViewModel row{ .name = "Row" };
    Instance rowInstance{ .name = "r" };
    for (int p = 0; p < properties; ++p) {
        row.properties.append(Property{ .name = "p" + QByteArray::number(p) });
        rowInstance.values.append(Value{});
    }
    row.instances.append(rowInstance);
    Value list{ .kind = PropertyKind::List };
    list.items.fill(0, items);
    ViewModel holder{ .name = "Holder",
                      .properties = { Property{ .name = "rows", .kind = PropertyKind::List, .reference = 0 } },
                      .instances = { Instance{ .name = "h", .values = { list } } } };
    Artboard main = screen();
    main.defaultViewModel = 1;
    return { Document{ .viewModels = { row, holder }, .artboards = { main } } };
}

Case bindings(int properties, int count)
{
    ViewModel model{ .name = "Model" };
    Instance instance{ .name = "m" };
    for (int p = 0; p < properties; ++p) {
        model.properties.append(Property{ .name = "value" + QByteArray::number(p) });
        instance.values.append(Value{ .number = float(p % 100) });
    }
    model.instances.append(instance);
    Artboard main = screen();
    main.defaultViewModel = 0;
    main.nodes.append(shape({ Path{ .width = 10, .height = 10 } }, { solid(0xFF0000FF) }));
    for (int b = 0; b < count; ++b)
        main.bindings.append(Binding{ .path = "value" + QByteArray::number(b % properties), .node = 0 });
    return { Document{ .viewModels = { model }, .artboards = { main } } };
}

Case gradientStops(int stops)
{
    Paint gradient{ .style = PaintStyle::Linear, .endX = float(kFrame.width()) };
    for (int s = 0; s < stops; ++s)
        gradient.stops.append(GradientStop{ float(s) / float(stops), s % 2 ? 0xFFFF0000 : 0xFF0000FF });
    Artboard main = screen();
    main.nodes.append(shape({ Path{ .width = float(kFrame.width()), .height = float(kFrame.height()) } }, { gradient }));
    return { Document{ .artboards = { main } } };
}

// That many runs of that many characters in one text node, in the fallback font.
Case texts(int runs, int characters)
{
    Node text{ .name = "text", .kind = NodeKind::Text, .asset = 0, .textSize = 4 };
    for (int r = 0; r < runs; ++r)
        text.runs.append(TextRun{ .name = "r" + QByteArray::number(r), .text = QByteArray(characters, 'W') });
    Artboard main = screen();
    main.nodes.append(text);
    return { Document{ .assets = { Asset{ .kind = AssetKind::Font, .name = "absent", .extension = "ttf" } },
                       .artboards = { main } } };
}

Case embeddedIco(int side)
{
    Artboard main = screen();
    main.nodes.append(Node{ .kind = NodeKind::Image, .asset = 0 });
    return { Document{ .assets = { Asset{ .name = "icon", .extension = "ico", .embedded = icoAround(png(QSize(side, side))) } },
                       .artboards = { main } } };
}

Case referencedImages(int count, int side)
{
    Document d{ .artboards = { screen() } };
    for (int i = 0; i < count; ++i) {
        d.assets.append(Asset{ .name = "big", .extension = "png" });
        d.artboards[0].nodes.append(Node{ .kind = NodeKind::Image, .asset = qint32(i) });
    }
    return { d, { { QStringLiteral("big.png"), png(QSize(side, side)) } } };
}

Case fontsWithoutBytes(int count)
{
    Document d{ .artboards = { screen() } };
    for (int i = 0; i < count; ++i)
        d.assets.append(Asset{ .kind = AssetKind::Font, .name = "f" + QByteArray::number(i), .extension = "ttf" });
    return { d };
}

Case hugeReferencedAsset(qint64 bytes)
{
    Document d{ .artboards = { screen() } };
    d.assets.append(Asset{ .name = "huge", .extension = "png" });
    return { d, {}, { { QStringLiteral("huge.png"), bytes } } };
}

struct Row
{
    const char *name;
    std::function<Case()> make;
};

const QList<Row> &rows()
{
    static const QList<Row> all{
        { "floor: an empty artboard", [] { return emptyArtboard(); } },
        { "items on a string value", [] { return itemsOn(PropertyKind::String); } },
        { "items on an enum naming its own view model", [] { return itemsOn(PropertyKind::Enum); } },
        { "900,000 items on a string value", [] { return itemsOnString(900'000); } },
        { "leaf of 65,536 vertices x 16 paints nested 300 times", [] { return nestedLeaf(65'536, 16, 300); } },
        { "one shape of 4,096 vertices with 2,000 paints", [] { return manyPaints(4'096, 2'000); } },
        { "list of 99,000 items of a 20,000-property view model", [] { return bigList(20'000, 99'000); } },
        { ".ico saying 256 px around a 5,600 px PNG", [] { return embeddedIco(5'600); } },
        { "40 references to a 5,600 px PNG beside", [] { return referencedImages(40, 5'600); } },
        { "5,000 font assets without bytes", [] { return fontsWithoutBytes(5'000); } },
        { "a referenced asset of 3 GB (sparse)", [] { return hugeReferencedAsset(3'000'000'000); } },
        { "self-crossing path of 65,536 points", [] { return onePath(selfCrossing(65'536)); } },
        { "16 text runs of 65,000 glyphs", [] { return texts(16, 65'000); } },
        { "20,000 bindings on a 20,000-property view model", [] { return bindings(20'000, 20'000); } },
        { "200,000 gradient stops", [] { return gradientStops(200'000); } },
        { "at the limit: a path of 32,768 points on a circle", [] { return onePath(circle(32'768)); } },
        { "within the limit: a path of 64 edges crossing the frame", [] { return onePath(selfCrossing(64)); } },
        { "at the limit: glyphs", [] { return texts(2, int(format::MaxGlyphs / 2)); } },
        { "at the limit: bindings", [] { return bindings(20'000, int(format::MaxBindings)); } },
        { "at the limit: gradient stops", [] { return gradientStops(int(format::MaxGradientStops)); } },
        { "at the limit: view-model values", [] { return bigList(1'000, int(format::MaxViewModelSlots / 1'000) - 1); } },
        { "at the limit: 4 images of 4,096 px beside", [] { return referencedImages(4, 4'096); } },
    };
    return all;
}

// Starts the peak resident memory anew at what the process holds now, so that making a case's files is not in it.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// One case in this process: a line of tab-separated fields for the parent.
int runCase(int index, int frames)
{
    QTemporaryDir folder;
    const Case c = rows().at(index).make();
    for (const auto &[name, bytes] : c.files) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 2;
    }
    for (const auto &[name, size] : c.sparseFiles) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
            return 2;
    }
    const QByteArray bytes = Writer::write(c.document);
    resetPeak();
    RasterRenderContext context;
    RiveQtAssetLoader loader(QUrl::fromLocalFile(folder.path() + QLatin1Char('/')));
    ImportResult result = ImportResult::Malformed;
    QElapsedTimer clock;
    clock.start();
    const std::shared_ptr<File> file = File::import(bytes, &context, &result, &loader);
    const double importMs = double(clock.nsecsElapsed()) / 1e6;
    double firstMs = 0;
    QList<double> frameMs;
    if (file) {
        clock.restart();
        std::unique_ptr<ArtboardInstance> artboard = file->artboardDefault();
        if (std::shared_ptr<ViewModelInstance> viewModel = file->createDefaultViewModelInstance(*artboard))
            artboard->bindViewModelInstance(std::move(viewModel));
        QImage frame(kFrame, QImage::Format_RGBA8888_Premultiplied);
        for (int f = 0; f <= frames; ++f) {
            if (f > 0)
                clock.restart();
            artboard->advance(1.0f / 60);
            frame.fill(Qt::transparent);
            artboard->draw(context.beginFrame(&frame).get());
            const double ms = double(clock.nsecsElapsed()) / 1e6;
            if (f == 0)
                firstMs = ms;
            else
                frameMs.append(ms);
        }
    }
    QTextStream(stdout) << (file ? QStringLiteral("accepted") : Reader::message(result)) << '\t' << bytes.size()
                        << '\t' << importMs << '\t' << firstMs << '\t' << median(frameMs) << '\t' << peakMiB()
                        << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "rive.*=false");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 4 && arguments.at(1) == QLatin1String("--case"))
        return runCase(arguments.at(2).toInt(), arguments.at(3).toInt());
    const int frames = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : 10;

    QTextStream out(stdout);
    out << "case\tresult\tfile bytes\timport ms\tfirst frame ms\tframe ms (median)\tpeak MiB\n";
    QStringList missed;
    for (qsizetype i = 0; i < rows().size(); ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    { QStringLiteral("--case"), QString::number(i), QString::number(frames) });
        child.waitForFinished(-1);
        const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\t'));
        out << rows().at(i).name << '\t' << fields.join(QLatin1Char('\t')) << '\n';
        out.flush();
        const bool accepted = fields.size() == 6 && fields.at(0) == QLatin1String("accepted");
        if (fields.size() != 6 || (accepted && (fields.at(3).toDouble() > kGoalMs || fields.at(4).toDouble() > kGoalMs)))
            missed.append(QString::fromLatin1(rows().at(i).name));
    }
    out << "goal: every accepted file's frames within " << kGoalMs << " ms: "
        << (missed.isEmpty() ? QStringLiteral("met") : QStringLiteral("missed by ") + missed.join(QStringLiteral("; ")))
        << '\n';
    return missed.isEmpty() ? 0 : 1;
}

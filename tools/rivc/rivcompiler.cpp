/*
 * Turns a JSON description into a riv::Document and has Validator::check pass it before it is
 * returned. Entry pairs a JSON value with its path, so a failed read can name the place;
 * DescriptionCompiler walks the tree through it and replaces names by list indices. The order of
 * the walk matters: artboard names, assets, enums, view models, then artboards, because later
 * steps look names up in lists that earlier ones filled. The first fault is thrown as
 * CompileFailure, and Compiler::compile turns it into an empty result and a message.
 */
#include "rivcompiler.h"

#include "rivpropertyindex.h"
#include "rivvalidator.h"
#include "svgpath.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace riv {

namespace {

// Thrown inside the compiler only, caught in compile(): the first fault ends the compile.
struct CompileFailure
{
    // Path and reason already joined by Entry::fail, ready to show to the user.
    QString message;
};

// A value of the description and its JSON path.
class Entry
{
public:
    Entry(QJsonValue value, QString path) : m_value(std::move(value)), m_path(std::move(path)) { }

    const QString &path() const { return m_path; }
    // An explicit null counts as absent, so it takes the same fallback as a missing key.
    bool exists() const { return !m_value.isUndefined() && !m_value.isNull(); }

    [[noreturn]] void fail(const QString &reason) const
    {
        // The root has an empty path and is called "description"; a deeper fault reads like
        // "artboards[0].nodes[2].x: not a number".
        throw CompileFailure{ (m_path.isEmpty() ? QStringLiteral("description") : m_path) + QStringLiteral(": ") + reason };
    }

    // Does not fail itself: a missing key, or a value that is not an object, gives an entry that
    // does not exist but still knows its path. The reader called on it then decides between a
    // fallback and a fault.
    Entry operator[](const char *key) const
    {
        const QString name = QString::fromLatin1(key);
        return Entry(m_value.toObject().value(name), m_path.isEmpty() ? name : m_path + u'.' + name);
    }

    // The entries of an array; none when absent.
    QList<Entry> items() const
    {
        if (!exists())
            return {};
        if (!m_value.isArray())
            fail(QStringLiteral("not an array"));
        const QJsonArray array = m_value.toArray();
        QList<Entry> entries;
        for (qsizetype i = 0; i < array.size(); ++i)
            entries.append(Entry(array.at(i), QStringLiteral("%1[%2]").arg(m_path).arg(i)));
        return entries;
    }

    // An object whose keys are all among the given ones, so a misspelt key is a fault, not a silent default.
    void expectObject(std::initializer_list<const char *> keys) const
    {
        // An absent entry is refused here too, so callers with an optional object test exists()
        // first.
        if (!m_value.isObject())
            fail(QStringLiteral("not an object"));
        const QJsonObject object = m_value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::none_of(keys.begin(), keys.end(), [&](const char *key) { return it.key() == QLatin1StringView(key); }))
                (*this)[it.key().toUtf8().constData()].fail(QStringLiteral("unknown key"));
        }
    }

    // The keys of an object; none when absent.
    QStringList keys() const
    {
        if (!exists())
            return {};
        if (!m_value.isObject())
            fail(QStringLiteral("not an object"));
        return m_value.toObject().keys();
    }

    // Text as UTF-8, or the fallback when absent. An empty string is a value of its own and does
    // not bring in the fallback.
    QByteArray text(const QByteArray &fallback = {}) const
    {
        if (!exists())
            return fallback;
        if (!m_value.isString())
            fail(QStringLiteral("not a string"));
        return m_value.toString().toUtf8();
    }

    // For names that must be given: unlike text(), an absent value is a fault. An empty string
    // still passes.
    QByteArray name() const
    {
        if (!exists())
            fail(QStringLiteral("missing"));
        return text();
    }

    // JSON numbers are doubles; the value is narrowed to the float that the document stores.
    float number(float fallback) const
    {
        if (!exists())
            return fallback;
        if (!m_value.isDouble())
            fail(QStringLiteral("not a number"));
        return float(m_value.toDouble());
    }

    // JSON has no integer type, so 3.0 is accepted as 3 while 2.5 is refused. The range is tested
    // before the cast, since converting a double that does not fit, such as 2147483648, is
    // undefined.
    qint32 integer(qint32 fallback) const
    {
        if (!exists())
            return fallback;
        // The fractional default makes a value that is not a number fail the whole-number test as
        // well.
        const double value = m_value.toDouble(0.5);
        if (!m_value.isDouble() || value != std::floor(value) || value < -2147483648.0 || value > 2147483647.0)
            fail(QStringLiteral("not an integer"));
        return qint32(value);
    }

    bool boolean(bool fallback) const
    {
        if (!exists())
            return fallback;
        if (!m_value.isBool())
            fail(QStringLiteral("not true or false"));
        return m_value.toBool();
    }

    // Reads #RRGGBB as opaque and #AARRGGBB as it stands: "#FF8000" gives 0xFFFF8000 and
    // "#80FF8000" gives 0x80FF8000.
    quint32 colour(quint32 fallback) const
    {
        if (!exists())
            return fallback;
        const QString text = m_value.toString();
        bool ok = false;
        // sliced needs a position inside the string, so an empty text is cut at 0 and then refused
        // by the test below.
        const quint32 value = text.sliced(std::min<qsizetype>(1, text.size())).toUInt(&ok, 16);
        if (!m_value.isString() || !text.startsWith(u'#') || (text.size() != 7 && text.size() != 9) || !ok)
            fail(QStringLiteral("not a colour (#RRGGBB or #AARRGGBB)"));
        return text.size() == 7 ? 0xFF000000 | value : value;
    }

    // Returns the position of the matching name, cast to E. The names must therefore be listed in
    // the order of E's enumerators, counted from 0: "ellipse" in { "rectangle", "ellipse", "path"
    // } becomes PathKind(1). Adding an enumerator in the middle means changing the list at the
    // same place. A value that is not a string reads as empty text and matches none of the names.
    template<class E> E choice(std::initializer_list<const char *> names, E fallback) const
    {
        if (!exists())
            return fallback;
        const QString value = m_value.toString();
        int index = 0;
        for (const char *name : names) {
            if (value == QLatin1StringView(name))
                return E(index);
            ++index;
        }
        fail(QStringLiteral("unknown value \"%1\"").arg(value));
    }

    // The index of the entry named by this value among the first count of the list.
    template<class T> qint32 reference(const QList<T> &list, const char *what, qsizetype count = -1) const
    {
        // Going through name() makes every reference mandatory; callers with an optional one test
        // exists() first.
        const QByteArray wanted = name();
        // A negative count searches the whole list.
        const qsizetype end = count < 0 ? list.size() : count;
        for (qsizetype i = 0; i < end; ++i) {
            // The first match wins, so with the names a, b, a a reference to "a" gives 0 and the
            // third entry cannot be reached by name.
            if (list.at(i).name == wanted)
                return qint32(i);
        }
        fail(QStringLiteral("no %1 named \"%2\"").arg(QLatin1StringView(what), QString::fromUtf8(wanted)));
    }

private:
    QJsonValue m_value;
    QString m_path;
};

// The names of Target in the order of its enumerators, as choice() requires. Bindings and keyed
// properties share the list, so both accept the same targets.
constexpr std::initializer_list<const char *> TargetNames = { "x", "y", "rotation", "scaleX", "scaleY", "opacity",
    "paintColour", "paintThickness", "textColour", "visible", "textRun", "image", "artboard" };

// Holds the state of a single compile: m_document grows as the walk goes on and is also where
// names are looked up. Compiler::compile makes a fresh one for each description.
class DescriptionCompiler
{
public:
    explicit DescriptionCompiler(const QDir &folder) : m_folder(folder) { }

    Document compile(const Entry &root)
    {
        root.expectObject({ "defaultArtboard", "assets", "enums", "viewModels", "artboards" });
        // Runs before any check of the artboards themselves. An artboard that is not an object
        // gets an empty name here and is refused when compileArtboard reaches it.
        for (const Entry &artboard : root["artboards"].items())
            m_artboardNames.append(Named{ artboard["name"].text() });
        for (const Entry &asset : root["assets"].items())
            m_document.assets.append(compileAsset(asset));
        for (const Entry &e : root["enums"].items()) {
            e.expectObject({ "name", "values" });
            Enum compiled{ .name = e["name"].text() };
            for (const Entry &value : e["values"].items())
                compiled.values.append(value.text());
            m_document.enums.append(compiled);
        }
        // A view model joins the document only once it is compiled, so while one is being compiled
        // the list holds just those before it.
        for (const Entry &viewModel : root["viewModels"].items())
            m_document.viewModels.append(compileViewModel(viewModel));
        for (const Entry &artboard : root["artboards"].items())
            m_document.artboards.append(compileArtboard(artboard));
        // The index found among the names also fits m_document.artboards, because both lists
        // follow the order of the same JSON array.
        if (root["defaultArtboard"].exists())
            m_document.defaultArtboard = root["defaultArtboard"].reference(m_artboardNames, "artboard");
        return m_document;
    }

private:
    // An artboard by name before it is compiled: nodes and values may name a later one.
    struct Named
    {
        QByteArray name;
    };

    // Reads the file named by the entry. A relative name is taken from the description's folder,
    // not from the working directory; an absolute one is used as it is.
    QByteArray fileBytes(const Entry &entry) const
    {
        QFile file(m_folder.filePath(QString::fromUtf8(entry.name())));
        if (!file.open(QIODevice::ReadOnly))
            entry.fail(QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        return file.readAll();
    }

    Asset compileAsset(const Entry &e) const
    {
        e.expectObject({ "kind", "name", "extension", "file", "hostedId", "hostedBaseUrl", "folder", "module", "verified",
                         "bytecode" });
        Asset asset{
            .kind = e["kind"].choice({ "image", "font", "script" }, AssetKind::Image),
            .name = e["name"].text(),
            .extension = e["extension"].text(),
            .hostedBaseUrl = e["hostedBaseUrl"].text(),
            .folder = e["folder"].text(),
            .module = e["module"].boolean(false),
            .verified = e["verified"].boolean(false),
        };
        // A file that cannot be read fails the whole compile, with the path of the key that named
        // it.
        if (e["file"].exists())
            asset.embedded = fileBytes(e["file"]);
        if (e["bytecode"].exists())
            asset.bytecode = fileBytes(e["bytecode"]);
        if (e["hostedId"].exists()) {
            asset.hostedId = QByteArray::fromHex(e["hostedId"].text());
            // fromHex skips characters that are not hexadecimal digits, so the length alone proves
            // nothing: 32 digits with a space among them still give 16 bytes. Encoding the bytes
            // again and comparing with the text catches that, in either letter case.
            if (asset.hostedId.size() != 16 || asset.hostedId.toHex() != e["hostedId"].text().toLower())
                e["hostedId"].fail(QStringLiteral("not 32 hexadecimal digits"));
        }
        return asset;
    }

    // Compiles the properties first, then the instances, whose values are read by the kinds of
    // those properties. The default instance is looked up last, in the local list, as the view
    // model is not in the document yet.
    ViewModel compileViewModel(const Entry &e)
    {
        e.expectObject({ "name", "properties", "instances", "defaultInstance" });
        ViewModel vm{ .name = e["name"].text() };
        // Limits references to the view models already complete. One cannot name itself or a later
        // one, so chains of references between view models have no loops.
        const qsizetype earlier = m_document.viewModels.size();
        for (const Entry &p : e["properties"].items()) {
            p.expectObject({ "name", "kind", "enum", "viewModel" });
            Property property{ .name = p["name"].text(),
                               .kind = p["kind"].choice({ "number", "boolean", "string", "colour", "enum", "trigger",
                                                          "viewModel", "list", "image", "artboard" },
                                                        PropertyKind::Number) };
            // The reference is required for this kind. On a property of another kind an "enum" key
            // is accepted but not read.
            if (property.kind == PropertyKind::Enum)
                property.reference = p["enum"].reference(m_document.enums, "enum");
            if (property.kind == PropertyKind::ViewModel || property.kind == PropertyKind::List)
                property.reference = p["viewModel"].reference(m_document.viewModels, "earlier view model", earlier);
            vm.properties.append(property);
        }
        for (const Entry &i : e["instances"].items()) {
            i.expectObject({ "name", "values" });
            Instance instance{ .name = i["name"].text() };
            const Entry values = i["values"];
            // The loop after this one asks only for declared properties and would pass over a
            // misspelt key in silence, so the keys are checked the other way round first.
            for (const QString &key : values.keys()) {
                if (std::none_of(vm.properties.begin(), vm.properties.end(),
                                 [&](const Property &property) { return property.name == key.toUtf8(); }))
                    values[key.toUtf8().constData()].fail(QStringLiteral("no such property"));
            }
            // Appends one value for each property, in the order of the properties, so a value
            // belongs to the property at the same index. A property the instance leaves out still
            // gets its entry, with the default of its kind.
            for (const Property &property : vm.properties)
                instance.values.append(compileValue(values[property.name.constData()], property));
            vm.instances.append(instance);
        }
        if (e["defaultInstance"].exists())
            vm.defaultInstance = e["defaultInstance"].reference(vm.instances, "instance");
        return vm;
    }

    // Reads a value as the property's kind demands and fills only the field of Value for that
    // kind. Instances, "set" actions and transition conditions all come through here, so they
    // share the same defaults and faults.
    Value compileValue(const Entry &e, const Property &property) const
    {
        Value value{ .kind = property.kind };
        // A lambda, so that the lookup runs only in the view model and list cases, where the
        // property's reference is the index of a view model.
        const auto instances = [this, &property] { return m_document.viewModels.at(property.reference).instances; };
        switch (property.kind) {
        case PropertyKind::Number:
            value.number = e.number(0);
            break;
        case PropertyKind::Boolean:
            value.boolean = e.boolean(false);
            break;
        case PropertyKind::String:
            value.text = e.text();
            break;
        case PropertyKind::Colour:
            value.colour = e.colour(0);
            break;
        case PropertyKind::Enum: {
            const QList<QByteArray> &names = m_document.enums.at(property.reference).values;
            // An absent value takes index 0, the first name of the enum. A name not in the list
            // gives -1 and is refused below.
            value.index = e.exists() ? qint32(names.indexOf(e.text())) : 0;
            if (value.index < 0)
                e.fail(QStringLiteral("no enum value named \"%1\"").arg(QString::fromUtf8(e.text())));
            break;
        }
        // A trigger carries no data, so a value given for it is not read.
        case PropertyKind::Trigger:
            break;
        case PropertyKind::ViewModel:
            // There is no fallback here: leaving out the value of a view model property is a
            // fault, whereas an absent list is empty.
            value.index = e.reference(instances(), "instance");
            break;
        case PropertyKind::List:
            for (const Entry &item : e.items())
                value.items.append(item.reference(instances(), "instance"));
            break;
        // Images and artboards are optional; when absent, the index keeps the default that Value
        // gives it.
        case PropertyKind::Image:
            if (e.exists())
                value.index = e.reference(m_document.assets, "asset");
            break;
        case PropertyKind::Artboard:
            if (e.exists())
                value.index = e.reference(m_artboardNames, "artboard");
            break;
        }
        return value;
    }

    // Builds the artboard in the order its parts refer to each other: nodes, then the animations
    // that key them, then the state machines that use both. The default state machine comes last
    // because it is looked up among those just compiled.
    Artboard compileArtboard(const Entry &e)
    {
        e.expectObject({ "name", "width", "height", "defaultStateMachine", "defaultViewModel", "nodes", "animations",
                         "stateMachines", "bindings" });
        Artboard artboard{ .name = e["name"].text(), .width = e["width"].number(0), .height = e["height"].number(0) };
        // Set before the state machines, whose actions and conditions resolve their paths from
        // this view model.
        if (e["defaultViewModel"].exists())
            artboard.defaultViewModel = e["defaultViewModel"].reference(m_document.viewModels, "view model");
        // Passes the nodes compiled so far, so a parent must stand before its children in the
        // array. Every parent index is then lower than the child's own, and the tree has no loops.
        for (const Entry &node : e["nodes"].items())
            artboard.nodes.append(compileNode(node, artboard.nodes));
        for (const Entry &animation : e["animations"].items())
            artboard.animations.append(compileAnimation(animation, artboard));
        for (const Entry &machine : e["stateMachines"].items())
            artboard.stateMachines.append(compileStateMachine(machine, artboard));
        for (const Entry &b : e["bindings"].items()) {
            b.expectObject({ "path", "node", "target", "slot" });
            // The path must be given but is stored as text; it is not resolved against the view
            // model at this point.
            artboard.bindings.append(Binding{ .path = b["path"].name(),
                                              .node = b["node"].reference(artboard.nodes, "node"),
                                              .target = b["target"].choice(TargetNames, Target::X),
                                              .slot = b["slot"].integer(-1) });
        }
        if (e["defaultStateMachine"].exists())
            artboard.defaultStateMachine = e["defaultStateMachine"].reference(artboard.stateMachines, "state machine");
        return artboard;
    }

    // Reads the fields of every kind whatever the node's own kind is, so a key that belongs to
    // another kind is stored here and not refused.
    Node compileNode(const Entry &e, const QList<Node> &earlier) const
    {
        e.expectObject({ "name", "parent", "kind", "x", "y", "rotation", "scaleX", "scaleY", "opacity", "focusable", "path",
                         "paths", "paints", "image", "font", "size", "colour", "alignment", "runs", "artboard" });
        Node node{
            .name = e["name"].text(),
            .kind = e["kind"].choice({ "group", "shape", "image", "text", "nestedArtboard" }, NodeKind::Group),
            .x = e["x"].number(0),
            .y = e["y"].number(0),
            .rotation = e["rotation"].number(0),
            .scaleX = e["scaleX"].number(1),
            .scaleY = e["scaleY"].number(1),
            .opacity = e["opacity"].number(1),
            .focusable = e["focusable"].boolean(false),
            .textSize = e["size"].number(12),
            .textColour = e["colour"].colour(0xFF000000),
            .alignment = e["alignment"].choice({ "left", "centre", "right" }, TextAlignment::Left),
        };
        if (e["parent"].exists())
            node.parent = e["parent"].reference(earlier, "node");
        // The shorthand "path" and the list "paths" may be used together; the paths of the
        // shorthand come first.
        if (e["path"].exists())
            node.paths.append(pathData(e["path"]));
        for (const Entry &path : e["paths"].items())
            node.paths.append(compilePaths(path));
        for (const Entry &paint : e["paints"].items())
            node.paints.append(compilePaint(paint));
        // Image and font share one asset field. With both given the font is read last and stays,
        // and the kind of the asset is not compared with the key at this point.
        if (e["image"].exists())
            node.asset = e["image"].reference(m_document.assets, "asset");
        if (e["font"].exists())
            node.asset = e["font"].reference(m_document.assets, "asset");
        for (const Entry &run : e["runs"].items()) {
            run.expectObject({ "name", "text" });
            node.runs.append(TextRun{ .name = run["name"].text(), .text = run["text"].text() });
        }
        if (e["artboard"].exists())
            node.artboard = e["artboard"].reference(m_artboardNames, "artboard");
        return node;
    }

    // Parses SVG path data, where one string may give several paths. A non-empty error text is the
    // sign of failure, and it is reported at the JSON path of the string.
    static QList<Path> pathData(const Entry &e)
    {
        QString error;
        const QList<Path> paths = SvgPath::parse(QString::fromUtf8(e.name()), &error);
        if (!error.isEmpty())
            e.fail(error);
        return paths;
    }

    static QList<Path> compilePaths(const Entry &e)
    {
        e.expectObject({ "kind", "width", "height", "cornerRadius", "vertices", "closed", "data" });
        // With "data" present the remaining keys are checked for spelling but not read.
        if (e["data"].exists())
            return pathData(e["data"]);
        Path path{ .kind = e["kind"].choice({ "rectangle", "ellipse", "path" }, PathKind::Rectangle),
                   .width = e["width"].number(0),
                   .height = e["height"].number(0),
                   .cornerRadius = e["cornerRadius"].number(0),
                   .closed = e["closed"].boolean(false) };
        for (const Entry &v : e["vertices"].items()) {
            v.expectObject({ "x", "y", "inX", "inY", "outX", "outY" });
            const float x = v["x"].number(0), y = v["y"].number(0);
            // Handles are positions, not offsets, and default to the vertex itself: a vertex at
            // (10, 20) without handles gets both of them at (10, 20).
            path.vertices.append(Vertex{ x, y, v["inX"].number(x), v["inY"].number(y), v["outX"].number(x), v["outY"].number(y) });
        }
        return { path };
    }

    static Paint compilePaint(const Entry &e)
    {
        e.expectObject({ "kind", "fillRule", "thickness", "cap", "join", "colour", "gradient" });
        Paint paint{ .kind = e["kind"].choice({ "fill", "stroke" }, PaintKind::Fill),
                     .fillRule = e["fillRule"].choice({ "nonZero", "evenOdd" }, FillRule::NonZero),
                     .thickness = e["thickness"].number(1),
                     .cap = e["cap"].choice({ "butt", "round", "square" }, StrokeCap::Butt),
                     .join = e["join"].choice({ "miter", "round", "bevel" }, StrokeJoin::Miter),
                     .colour = e["colour"].colour(0xFF000000) };
        const Entry gradient = e["gradient"];
        // Without a gradient the style keeps Paint's own default and the plain colour is what was
        // read above.
        if (!gradient.exists())
            return paint;
        gradient.expectObject({ "kind", "start", "end", "stops" });
        paint.style = gradient["kind"].choice({ "solid", "linear", "radial" }, PaintStyle::Linear);
        // An absent point has no items and fails the size test, so a gradient must give both start
        // and end.
        const auto coordinates = [](const Entry &point) {
            const QList<Entry> xy = point.items();
            if (xy.size() != 2)
                point.fail(QStringLiteral("not a point [x, y]"));
            return std::pair(xy.at(0).number(0), xy.at(1).number(0));
        };
        std::tie(paint.startX, paint.startY) = coordinates(gradient["start"]);
        std::tie(paint.endX, paint.endY) = coordinates(gradient["end"]);
        for (const Entry &stop : gradient["stops"].items()) {
            stop.expectObject({ "position", "colour" });
            // A stop without a colour gets 0, which is fully transparent, unlike the opaque black
            // default of the paint itself.
            paint.stops.append(GradientStop{ .position = stop["position"].number(0), .colour = stop["colour"].colour(0) });
        }
        return paint;
    }

    // Needs the artboard's nodes complete, since each keyed property names its node. Takes the
    // artboard as a parameter because it is still being built and not yet in m_document.
    static LinearAnimation compileAnimation(const Entry &e, const Artboard &artboard)
    {
        e.expectObject({ "name", "fps", "duration", "loop", "speed", "keyed" });
        LinearAnimation animation{ .name = e["name"].text(),
                                   .fps = e["fps"].integer(60),
                                   .duration = e["duration"].integer(0),
                                   .loop = e["loop"].choice({ "oneShot", "loop", "pingPong" }, LoopMode::OneShot),
                                   .speed = e["speed"].number(1) };
        for (const Entry &k : e["keyed"].items()) {
            k.expectObject({ "node", "property", "slot", "keyframes" });
            KeyedProperty keyed{ .node = k["node"].reference(artboard.nodes, "node"),
                                 .target = k["property"].choice(TargetNames, Target::X),
                                 .slot = k["slot"].integer(-1) };
            // The target decides how keyframe values are read and which field receives them. For
            // "paintColour" the value must be a text such as "#FF8000"; for "opacity" it must be a
            // number.
            const bool colour = keyed.target == Target::PaintColour || keyed.target == Target::TextColour;
            for (const Entry &f : k["keyframes"].items()) {
                f.expectObject({ "frame", "value", "interpolation", "controls" });
                Keyframe keyframe{ .frame = f["frame"].integer(0),
                                   .interpolation = f["interpolation"].choice({ "hold", "linear", "cubic" }, Interpolation::Linear) };
                if (colour)
                    keyframe.colour = f["value"].colour(0);
                else
                    keyframe.value = f["value"].number(0);
                // When absent, the control points keep the defaults of Keyframe. When given there
                // must be four, and a null among them falls back to 0, 0, 1 or 1 by its place.
                if (f["controls"].exists()) {
                    const QList<Entry> controls = f["controls"].items();
                    if (controls.size() != 4)
                        f["controls"].fail(QStringLiteral("not four numbers [x1, y1, x2, y2]"));
                    keyframe.x1 = controls.at(0).number(0);
                    keyframe.y1 = controls.at(1).number(0);
                    keyframe.x2 = controls.at(2).number(1);
                    keyframe.y2 = controls.at(3).number(1);
                }
                keyed.keyframes.append(keyframe);
            }
            animation.keyed.append(keyed);
        }
        return animation;
    }

    // Finds the property that a path leads to from the artboard's default view model. Callers need
    // its kind to know how to read the value that stands next to the path.
    const Property &property(const Entry &path, const Artboard &artboard) const
    {
        // The view models are complete before the first artboard, so the index is made once they are.
        if (!m_properties)
            m_properties.emplace(m_document);
        const Property *found = m_properties->resolve(artboard.defaultViewModel, path.name());
        if (!found)
            path.fail(QStringLiteral("no property \"%1\" in the artboard's view model").arg(QString::fromUtf8(path.name())));
        return *found;
    }

    // Every action needs a path, but only "set" resolves it here, because its value has to be read
    // by the kind of the property. For "fire" and "toggle" the path is stored as text.
    QList<Action> compileActions(const Entry &e, const Artboard &artboard) const
    {
        QList<Action> actions;
        for (const Entry &a : e.items()) {
            a.expectObject({ "kind", "path", "value" });
            Action action{ .kind = a["kind"].choice({ "fire", "set", "toggle" }, ActionKind::FireTrigger), .path = a["path"].name() };
            if (action.kind == ActionKind::Set)
                action.value = compileValue(a["value"], property(a["path"], artboard));
            actions.append(action);
        }
        return actions;
    }

    // Compiles layers, listeners, key bindings and text inputs against an artboard whose nodes and
    // animations are already complete.
    StateMachine compileStateMachine(const Entry &e, const Artboard &artboard) const
    {
        e.expectObject({ "name", "layers", "listeners", "keyBindings", "textInputs" });
        StateMachine machine{ .name = e["name"].text() };
        for (const Entry &l : e["layers"].items()) {
            l.expectObject({ "name", "states", "transitions" });
            Layer layer{ .name = l["name"].text() };
            for (const Entry &s : l["states"].items()) {
                s.expectObject({ "kind", "animation", "speed" });
                State state{ .kind = s["kind"].choice({ "entry", "any", "exit", "animation" }, StateKind::Entry),
                             .speed = s["speed"].number(1) };
                // A state without an animation keeps the default index of State; whether its kind
                // needs one is not tested here.
                if (s["animation"].exists())
                    state.animation = s["animation"].reference(artboard.animations, "animation");
                layer.states.append(state);
            }
            for (const Entry &t : l["transitions"].items()) {
                t.expectObject({ "from", "to", "flags", "exitTime", "conditions" });
                // States have no names, so transitions give them by number, with -1 when absent.
                // The numbers are not compared with the count of states here.
                Transition transition{ .from = t["from"].integer(-1),
                                       .to = t["to"].integer(-1),
                                       .flags = quint32(t["flags"].integer(0)) };
                // Set only when given, so that a transition without an exit time keeps
                // Transition's own default and is not given 0.
                if (t["exitTime"].exists())
                    transition.exitTime = t["exitTime"].number(0);
                for (const Entry &c : t["conditions"].items()) {
                    c.expectObject({ "path", "op", "value" });
                    Condition condition{ .path = c["path"].name(),
                                         .comparison = c["op"].choice({ "=", "!=", "<", "<=", ">", ">=", "fired" }, Comparison::Equal) };
                    // The constant is read by the kind of the property on the left, so a condition
                    // on a number refuses text. A condition on a trigger needs no value.
                    condition.constant = compileValue(c["value"], property(c["path"], artboard));
                    transition.conditions.append(condition);
                }
                layer.transitions.append(transition);
            }
            machine.layers.append(layer);
        }
        for (const Entry &l : e["listeners"].items()) {
            l.expectObject({ "target", "event", "opaque", "actions" });
            // The target is required and must be a node of this artboard; a missing or unknown
            // name ends the compile.
            machine.listeners.append(
                Listener{ .target = l["target"].reference(artboard.nodes, "node"),
                          .event = l["event"].choice({ "down", "up", "enter", "exit", "move", "dragStart", "dragEnd" },
                                                     PointerEvent::Down),
                          .opaque = l["opaque"].boolean(false),
                          .actions = compileActions(l["actions"], artboard) });
        }
        for (const Entry &k : e["keyBindings"].items()) {
            k.expectObject({ "node", "key", "modifiers", "phase", "actions" });
            // Key and modifiers are plain numbers in the description and are stored as read,
            // without a table of key names.
            machine.keyBindings.append(KeyBinding{ .node = k["node"].reference(artboard.nodes, "node"),
                                                   .key = k["key"].integer(0),
                                                   .modifiers = quint32(k["modifiers"].integer(0)),
                                                   .phase = k["phase"].choice({ "press", "release" }, KeyPhase::Press),
                                                   .actions = compileActions(k["actions"], artboard) });
        }
        for (const Entry &t : e["textInputs"].items()) {
            t.expectObject({ "node", "path" });
            // The path is required but stored unresolved, as it is for bindings.
            machine.textInputs.append(TextInput{ .node = t["node"].reference(artboard.nodes, "node"), .path = t["path"].name() });
        }
        return machine;
    }

    QDir m_folder;
    Document m_document;
    // Filled on the first call of property(), and mutable because that method is const. It is made
    // once and not renewed, so no view model may be added after that call.
    mutable std::optional<PropertyIndex> m_properties;
    // In the order of the description's artboards, so an index into this list is also the index in
    // the finished document.
    QList<Named> m_artboardNames;
};

} // namespace

// Returns the document, or an empty result with the reason in error. The error pointer may be null
// and is left untouched on success.
std::optional<Document> Compiler::compile(const QByteArray &description, const QDir &folder, QString *error)
{
    const auto failed = [error](const QString &message) {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument json = QJsonDocument::fromJson(description, &parseError);
    // Broken JSON is reported by its offset, since there is no tree yet from which to name a path.
    if (parseError.error != QJsonParseError::NoError)
        return failed(QStringLiteral("description: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    try {
        // The top level may also be an array. It is passed on as one, so that expectObject refuses
        // it with "description: not an object" like any other fault of shape.
        const Document document = DescriptionCompiler(folder).compile(
            Entry(json.isObject() ? QJsonValue(json.object()) : QJsonValue(json.array()), QString()));
        // Checks the finished document as a whole; an empty text means that nothing was found. Its
        // message is returned as it is, without a JSON path in front.
        if (const QString broken = Validator::check(document); !broken.isEmpty())
            return failed(broken);
        return document;
    } catch (const CompileFailure &failure) {
        // Only the compiler's own failures are caught; any other exception passes through to the
        // caller.
        return failed(failure.message);
    }
}

} // namespace riv

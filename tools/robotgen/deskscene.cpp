/*
 * Generates a desk scene from a JSON description: a QML file, the mesh files its models load and
 * the images its textures load. generate() drives it all, first writing the text from scene(),
 * then walking the node tree for meshes, then painting the maps. The three outputs meet only
 * through names in the JSON, since the QML refers to meshes and maps by the same file names the
 * writers use. The helpers at the top build shapes and images from plain parameters, and the grain
 * comes from a hash, not a random source.
 */
#include "deskscene.h"

#include "meshfilewriter.h"
#include "shapes.h"

#include <QColor>
#include <QFile>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

// The shortest text that reads back as the same double, so 0.1 is written as 0.1 and not with a
// tail of digits.
QString number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Escapes double quotes, so that a name containing one does not end the QML string early.
QString quoted(const QString& text)
{
    return u'"' + QString(text).replace(u'"', QStringLiteral("\\\"")) + u'"';
}

// Missing components, or a missing array, read as 0.
QVector3D vector(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return {float(a.at(0).toDouble()), float(a.at(1).toDouble()), float(a.at(2).toDouble())};
}

// Works in doubles throughout. Going through vector() would narrow to float first, and 0.1 would
// be written as 0.10000000149011612.
QString vector3d(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return QStringLiteral("Qt.vector3d(%1, %2, %3)")
        .arg(number(a.at(0).toDouble()), number(a.at(1).toDouble()), number(a.at(2).toDouble()));
}

void line(QString& text, int depth, const QString& content)
{
    text += QString(depth * 4, u' ') + content + u'\n';
}

// A hash of a pixel to [0, 1), so that the painted grain is the same on every run.
float grain(int x, int y)
{
    quint32 h = quint32(x) * 374761393u + quint32(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // The low 16 bits over 65536 give at most 65535/65536, so 1 is not reached.
    return float(h & 0xffffu) / 65536.0f;
}

// A flat upright quad in the plane x = min.x, front face along -X; UV (0, 0) at the top corner of
// greatest z (the top left seen from +X), each corner inset a little.
MeshGeometry display(const QVector3D& min, const QVector3D& max)
{
    // In texture coordinates, not scene units: the corners sample from 0.002 to 0.998.
    constexpr float inset = 0.002f;
    const QVector3D normal(-1, 0, 0);
    MeshGeometry quad;
    // V grows downwards, so the upper corners take the small V. Only min.x is used; the quad has
    // no depth.
    quad.addVertex({min.x(), max.y(), max.z()}, normal, {inset, inset});
    quad.addVertex({min.x(), max.y(), min.z()}, normal, {1 - inset, inset});
    quad.addVertex({min.x(), min.y(), min.z()}, normal, {1 - inset, 1 - inset});
    quad.addVertex({min.x(), min.y(), max.z()}, normal, {inset, 1 - inset});
    quad.addTriangle(0, 1, 2);
    quad.addTriangle(0, 2, 3);
    quad.windCounterClockwise();
    return quad;
}

MeshGeometry fitted(MeshGeometry mesh, const QVector3D& min, const QVector3D& max)
{
    mesh.fitToBox(min, max);
    return mesh;
}

// A box with square edges.
MeshGeometry slab(const QVector3D& min, const QVector3D& max)
{
    return fitted(Shapes::blob({1000, 1000, 1000}, 1), min, max);
}

// The desk: a slab whose top is the plane y = 0 and a low lip along its back edge.
MeshGeometry desk(const QVector3D& min, const QVector3D& max)
{
    // The slab stops at y = 0 whatever max.y is, because max.y gives the height of the lip. A box
    // from y = -1 to 0.5 makes a top 1 thick and a lip 0.5 high, so the box has to span 0.
    MeshGeometry mesh = slab(min, {max.x(), 0, max.z()});
    mesh.append(slab({min.x(), 0, min.z()}, {min.x() + 0.3f, max.y(), max.z()}));
    return mesh;
}

// The monitor body: a case behind the display and a bezel around it, open over the display's y and z so that
// the display, a hair behind the bezel's front, shows through.
MeshGeometry bezel(const QVector3D& min, const QVector3D& max, const QVector3D& openingMin, const QVector3D& openingMax)
{
    // The front of the case, where the display sits, not the front of the bezel, which is max.x.
    // The opening's own max.x is not read.
    const float front = openingMin.x();
    MeshGeometry mesh = slab(min, {front, max.y(), max.z()});
    // The bars above and below run the full width in z, and the two side bars fill only the
    // opening's height, so the four meet at the corners without overlapping. With a box from -5 to
    // 5 in z and an opening from -4 to 4, the side bars cover -5 to -4 and 4 to 5.
    mesh.append(slab({front, openingMax.y(), min.z()}, max));
    mesh.append(slab({front, min.y(), min.z()}, {max.x(), openingMin.y(), max.z()}));
    mesh.append(slab({front, openingMin.y(), min.z()}, {max.x(), openingMax.y(), openingMin.z()}));
    mesh.append(slab({front, openingMin.y(), openingMax.z()}, {max.x(), openingMax.y(), max.z()}));
    return mesh;
}

// The monitor stand: a low rounded foot over the whole box and a neck that rises behind the display, from the
// back up to neckX, neckDepth deep about the middle of the box in z.
MeshGeometry stand(const QVector3D& min, const QVector3D& max, const QVector3D& core, float footHeight, float neckX,
                   float neckDepth)
{
    MeshGeometry mesh = fitted(Shapes::blob(core, 6), min, {max.x(), min.y() + footHeight, max.z()});
    const float middle = (min.z() + max.z()) / 2;
    // The neck starts at the bottom of the foot, not at its top, so the rounded foot leaves no gap
    // at the join. With z from 2 to 6 and neckDepth 1 it covers 3.5 to 4.5.
    mesh.append(slab({min.x(), min.y(), middle - neckDepth / 2}, {neckX, max.y(), middle + neckDepth / 2}));
    return mesh;
}

QImage bakedMap(const QSize& size, const QColor& colour, bool keys)
{
    QImage image(size, QImage::Format_RGBA8888);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            // Light from above fading downwards, a fine grain, and for the keyboard a grid of key caps.
            float shade = 1.1f - 0.35f * float(y) / float(size.height()) + 0.06f * (grain(x, y) - 0.5f);
            // Six dark pixels in every 64, across and down, leave caps of 58 by 58.
            if (keys && ((x % 64) < 6 || (y % 64) < 6))
                shade *= 0.45f;
            // The shade can pass 1: in the top row it lies between 1.07 and 1.13, so a full
            // channel has to be clamped.
            image.setPixelColor(x, y, QColor::fromRgbF(std::clamp(colour.redF() * shade, 0.0f, 1.0f),
                                                       std::clamp(colour.greenF() * shade, 0.0f, 1.0f),
                                                       std::clamp(colour.blueF() * shade, 0.0f, 1.0f), 1.0f));
        }
    }
    return image;
}

// Leaves cut out of a transparent surround.
QImage leavesMap(const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_RGBA8888);
    // A new QImage holds undefined pixels, and the painter touches only those under a leaf.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 24; ++i) {
        // The second argument picks a separate series of hashes for each property: 1 and 2 for
        // position, 3 for the turn, 4 for lightness. Reusing a number would tie two properties
        // together.
        const float u = grain(i, 1), v = grain(i, 2);
        painter.save();
        painter.translate(u * size.width(), v * size.height());
        painter.rotate(360 * grain(i, 3));
        // The factor runs from 80 to 129; below 100, lighter() darkens.
        painter.setBrush(colour.lighter(80 + int(50 * grain(i, 4))));
        painter.setPen(Qt::NoPen);
        // Centred on the origin, so the leaf turns about its own middle. One placed near an edge
        // is cut off by the image's border.
        painter.drawEllipse(QRectF(-size.width() * 0.12, -size.height() * 0.04, size.width() * 0.24, size.height() * 0.08));
        painter.restore();
    }
    return image;
}

// The monitor's wallpaper: soft purple and magenta light over a dark violet ground.
QImage wallpaper(const QSize& size)
{
    QImage image(size, QImage::Format_RGB888);
    QPainter painter(&image);
    QLinearGradient ground(0, 0, size.width(), size.height());
    ground.setColorAt(0, QColor("#2a0b4d"));
    ground.setColorAt(1, QColor("#5a0f6e"));
    painter.fillRect(image.rect(), ground);
    const QList<std::pair<QPointF, QColor>> glows = {{{0.25, 0.35}, QColor("#c02bd8")},
                                                     {{0.7, 0.6}, QColor("#ff3fb4")},
                                                     {{0.55, 0.2}, QColor("#7a3cff")}};
    for (const auto& [centre, colour] : glows) {
        // Centres are fractions of the image and the radius follows its width: at 1000 by 500 the
        // first glow sits at (250, 175) with radius 450.
        QRadialGradient glow(QPointF(centre.x() * size.width(), centre.y() * size.height()), size.width() * 0.45);
        glow.setColorAt(0, colour);
        // Past the radius the last colour carries on, so it has to be transparent or each glow
        // would cover the ground and the glows before it.
        glow.setColorAt(1, QColor(0, 0, 0, 0));
        painter.fillRect(image.rect(), glow);
    }
    return image;
}

} // namespace

DeskScene::DeskScene(const QJsonObject& description)
    : m_description(description)
{
}

// Works on a DeskScene built from the file it reads. The error pointer is written without a check
// and must not be null. A failure part of the way leaves the files already written in place.
bool DeskScene::generate(const QString& descriptionPath, const QDir& folder, QString* error)
{
    QFile file(descriptionPath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(descriptionPath, file.errorString());
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        *error = QStringLiteral("%1: %2").arg(descriptionPath, parseError.errorString());
        return false;
    }
    // The folders must exist before the mesh and image writers open files in them; mkpath also
    // succeeds when they are already there.
    if (!folder.mkpath(QStringLiteral("meshes")) || !folder.mkpath(QStringLiteral("maps"))) {
        *error = QStringLiteral("cannot make the folders under %1").arg(folder.path());
        return false;
    }
    const DeskScene desk(document.object());
    QFile scene(folder.filePath(QStringLiteral("Desk_set.qml")));
    if (!scene.open(QIODevice::WriteOnly | QIODevice::Truncate) || scene.write(desk.scene().toUtf8()) < 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(scene.fileName(), scene.errorString());
        return false;
    }
    // Maps are written only if every mesh was.
    return desk.writeMeshes(desk.m_description.value(u"root").toObject(), folder, error) && desk.writeMaps(folder, error);
}

// Builds the mesh for a model's "shape". A missing or unknown shape falls through to the rounded
// blob, which reads "core".
MeshGeometry DeskScene::geometry(const QJsonObject& model)
{
    const QVector3D min = vector(model.value(u"min")), max = vector(model.value(u"max"));
    const QString shape = model.value(u"shape").toString();
    MeshGeometry mesh;
    if (shape == u"display")
        mesh = display(min, max);
    else if (shape == u"desk")
        mesh = desk(min, max);
    else if (shape == u"box")
        mesh = slab(min, max);
    else if (shape == u"bezel")
        mesh = bezel(min, max, vector(model.value(u"openingMin")), vector(model.value(u"openingMax")));
    else if (shape == u"stand")
        mesh = stand(min, max, vector(model.value(u"core")), float(model.value(u"footHeight").toDouble()),
                     float(model.value(u"neckX").toDouble()), float(model.value(u"neckDepth").toDouble()));
    else
        mesh = fitted(Shapes::blob(vector(model.value(u"core")), 6), min, max);
    // A texture with "uv": 1 is emitted with indexUV: 1 and reads the second set, so both sets
    // hold the same coordinates.
    mesh.uv1 = mesh.uv0;
    return mesh;
}

// Walks the tree depth first and stops at the first failure. A node with "model" is a leaf here,
// so children under it are not visited; a camera without children writes nothing.
bool DeskScene::writeMeshes(const QJsonObject& node, const QDir& folder, QString* error) const
{
    if (node.contains(u"model")) {
        const QString layout = node.value(u"uv").toString();
        const QString material = node.value(u"material").toString();
        QString subset;
        // The node names its material by id, but the mesh's subset takes the material's readable
        // name. An id that matches no material leaves the subset name empty.
        for (const QJsonValue& m : m_description.value(u"materials").toArray()) {
            if (m.toObject().value(u"id").toString() == material)
                subset = m.toObject().value(u"name").toString();
        }
        return MeshFileWriter::write(folder.filePath(QStringLiteral("meshes/") + node.value(u"mesh").toString()), layout,
                                     {geometry(node)}, {subset}, error);
    }
    for (const QJsonValue& child : node.value(u"children").toArray()) {
        if (!writeMeshes(child.toObject(), folder, error))
            return false;
    }
    return true;
}

// Chooses the painter by "recipe". The colour is ignored by the wallpaper, normal and transparent
// recipes, and an unknown recipe gives a plain fill with the colour.
QImage DeskScene::paint(const QJsonObject& image)
{
    const QJsonArray s = image.value(u"size").toArray();
    const QSize size(s.at(0).toInt(), s.at(1).toInt());
    const QString recipe = image.value(u"recipe").toString();
    const QColor colour(image.value(u"color").toString());
    if (recipe == u"wallpaper")
        return wallpaper(size);
    if (recipe == u"leaves")
        return leavesMap(size, colour);
    if (recipe == u"baked" || recipe == u"keys")
        return bakedMap(size, colour, recipe == u"keys");
    // Only these two recipes get an alpha channel, and the transparent one depends on it: RGB888
    // could not hold its zero alpha.
    QImage flat(size, recipe == u"transparent" || recipe == u"lamp" ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (recipe == u"transparent") {
        flat.fill(QColor(0, 0, 0, 0));
    } else if (recipe == u"normal") {
        // The usual encoding of an undisturbed surface normal: x and y near 0, z at 1.
        flat.fill(QColor(128, 128, 255));
    } else if (recipe == u"lamp") {
        // The desk lamp's pool of light, brightest towards the monitor.
        flat.fill(QColor(0, 0, 0, 255));
        QPainter painter(&flat);
        QRadialGradient pool(QPointF(size.width() * 0.3, size.height() * 0.5), size.width() * 0.6);
        pool.setColorAt(0, colour);
        pool.setColorAt(1, QColor(0, 0, 0, 255));
        painter.fillRect(flat.rect(), pool);
    } else {
        flat.fill(colour);
    }
    return flat;
}

// Paints and saves the images in order, stopping at the first failure.
bool DeskScene::writeMaps(const QDir& folder, QString* error) const
{
    for (const QJsonValue& value : m_description.value(u"images").toArray()) {
        const QJsonObject image = value.toObject();
        const bool jpeg = image.value(u"format").toString() == u"jpeg";
        // The format is given outright, so "format" decides the encoding and the file's extension
        // does not. Anything other than "jpeg" is written as PNG.
        QImageWriter writer(folder.filePath(QStringLiteral("maps/") + image.value(u"file").toString()),
                            jpeg ? "jpeg" : "png");
        if (jpeg)
            writer.setQuality(90);
        if (!writer.write(paint(image))) {
            *error = QStringLiteral("cannot write %1: %2").arg(writer.fileName(), writer.errorString());
            return false;
        }
    }
    return true;
}

// Builds the whole QML text in memory. Sections follow the order of the arrays in the JSON, so the
// same description gives the same text.
QString DeskScene::scene() const
{
    QString text;
    line(text, 0, QStringLiteral("// Generated by tools/robotgen from tools/robotgen/desk.json; edit that file and run"));
    line(text, 0, QStringLiteral("// scripts/generate-robot.sh instead of this one."));
    line(text, 0, QStringLiteral("import QtQuick"));
    line(text, 0, QStringLiteral("import QtQuick3D"));
    text += u'\n';
    line(text, 0, QStringLiteral("Node {"));
    // The bindings emitted by writeTexture(), writeMaterial() and writeModel() refer to this id,
    // so it can only be renamed together with them.
    line(text, 1, QStringLiteral("id: node"));
    text += u'\n';
    line(text, 1, QStringLiteral("// Nothing here is alpha-blended, so the reduced translucency changes nothing."));
    line(text, 1, QStringLiteral("property bool reducedTranslucency: false"));
    line(text, 1, QStringLiteral("// Only the desk top receives shadows on the reduced tier."));
    line(text, 1, QStringLiteral("property bool reducedShadows: false"));
    line(text, 1, QStringLiteral("// A linear factor on the baked lighting of the props and the desk top."));
    line(text, 1, QStringLiteral("property real bakedExposure: 1.0"));
    for (const QJsonValue& value : m_description.value(u"images").toArray()) {
        const QJsonObject image = value.toObject();
        // Each map is a property of the root, so whoever uses the component can swap an image
        // without touching the textures.
        line(text, 1, QStringLiteral("property url %1: \"maps/%2\"")
                          .arg(image.value(u"property").toString(), image.value(u"file").toString()));
    }
    for (const QJsonValue& texture : m_description.value(u"textures").toArray())
        writeTexture(texture.toObject(), text);
    for (const QJsonValue& material : m_description.value(u"materials").toArray())
        writeMaterial(material.toObject(), text);
    // The root is written at depth 1, as a child of the outer Node, and keeps its own objectName.
    writeNode(m_description.value(u"root").toObject(), 1, text);
    line(text, 0, QStringLiteral("}"));
    return text;
}

void DeskScene::writeTexture(const QJsonObject& texture, QString& text) const
{
    text += u'\n';
    line(text, 1, QStringLiteral("Texture {"));
    line(text, 2, QStringLiteral("id: ") + texture.value(u"id").toString());
    // "image" must match the "property" of an entry in "images", not its file name.
    line(text, 2, QStringLiteral("source: node.") + texture.value(u"image").toString());
    // Only set 1 is written out; leaving the line away selects set 0, the default.
    if (texture.value(u"uv").toInt() == 1)
        line(text, 2, QStringLiteral("indexUV: 1"));
    const bool mipmaps = texture.value(u"mipmaps").toBool();
    line(text, 2, mipmaps ? QStringLiteral("generateMipmaps: true") : QStringLiteral("generateMipmaps: false"));
    line(text, 2, mipmaps ? QStringLiteral("mipFilter: Texture.Linear") : QStringLiteral("mipFilter: Texture.None"));
    line(text, 1, QStringLiteral("}"));
}

// Turns one entry of "materials" into a PrincipledMaterial. Absent keys matter: without "lit" the
// material is unlit, and a factor that is not given is left at the QML default.
void DeskScene::writeMaterial(const QJsonObject& material, QString& text) const
{
    text += u'\n';
    line(text, 1, QStringLiteral("PrincipledMaterial {"));
    line(text, 2, QStringLiteral("id: ") + material.value(u"id").toString());
    line(text, 2, QStringLiteral("objectName: ") + quoted(material.value(u"name").toString()));
    if (!material.value(u"lit").toBool())
        line(text, 2, QStringLiteral("lighting: PrincipledMaterial.NoLighting"));
    if (material.value(u"baked").toBool())
        line(text, 2, QStringLiteral("baseColor: Qt.rgba(Math.pow(node.bakedExposure, 1 / 2.2), "
                                     "Math.pow(node.bakedExposure, 1 / 2.2), Math.pow(node.bakedExposure, 1 / 2.2), 1)"));
    else if (material.contains(u"baseColor"))
        line(text, 2, QStringLiteral("baseColor: ") + quoted(material.value(u"baseColor").toString()));
    const QJsonObject maps = material.value(u"maps").toObject();
    // Keys are written as QML property names and values as bare texture ids. QJsonObject keeps its
    // keys sorted, so the order in the JSON does not affect the output.
    for (auto it = maps.begin(); it != maps.end(); ++it)
        line(text, 2, it.key() + QStringLiteral(": ") + it.value().toString());
    for (const char* factor : {"metalness", "roughness"}) {
        // Tests for the key and not the value, so a metalness of 0 is still written.
        if (material.contains(QLatin1String(factor)))
            line(text, 2, QStringLiteral("%1: %2").arg(QLatin1String(factor), number(material.value(QLatin1String(factor)).toDouble())));
    }
    if (material.value(u"bakedEmissive").toBool())
        line(text, 2, QStringLiteral("emissiveFactor: Qt.vector3d(node.bakedExposure, node.bakedExposure, node.bakedExposure)"));
    else if (material.contains(u"emissive"))
        line(text, 2, QStringLiteral("emissiveFactor: ") + vector3d(material.value(u"emissive")));
    // Anything but "none" culls back faces, which makes the winding of the triangles matter.
    line(text, 2, material.value(u"cull").toString() == u"none" ? QStringLiteral("cullMode: Material.NoCulling")
                                                                  : QStringLiteral("cullMode: Material.BackFaceCulling"));
    // The presence of "mask" switches to alpha testing, where each pixel is either drawn or
    // dropped at the cutoff, with no blending.
    if (material.contains(u"mask")) {
        line(text, 2, QStringLiteral("alphaMode: PrincipledMaterial.Mask"));
        line(text, 2, QStringLiteral("alphaCutoff: ") + number(material.value(u"mask").toDouble()));
        line(text, 2, QStringLiteral("depthDrawMode: Material.OpaquePrePassDepthDraw"));
    } else {
        line(text, 2, QStringLiteral("alphaMode: PrincipledMaterial.Opaque"));
    }
    line(text, 1, QStringLiteral("}"));
}

// The keys decide the kind: "model" first, then "camera", and anything else is a group. Only
// groups pass on to their children, each one level deeper.
void DeskScene::writeNode(const QJsonObject& node, int depth, QString& text) const
{
    if (node.contains(u"model")) {
        writeModel(node, depth, text);
        return;
    }
    if (node.contains(u"camera")) {
        writeCamera(node, depth, text);
        return;
    }
    text += u'\n';
    line(text, depth, QStringLiteral("Node {"));
    line(text, depth + 1, QStringLiteral("objectName: ") + quoted(node.value(u"name").toString()));
    for (const QJsonValue& child : node.value(u"children").toArray())
        writeNode(child.toObject(), depth + 1, text);
    line(text, depth, QStringLiteral("}"));
}

void DeskScene::writeModel(const QJsonObject& model, int depth, QString& text) const
{
    const QString name = model.value(u"model").toString();
    text += u'\n';
    line(text, depth, QStringLiteral("Model {"));
    line(text, depth + 1, QStringLiteral("objectName: ") + quoted(name));
    // The same "mesh" name that writeMeshes() uses for the file, so the path resolves beside the
    // scene.
    line(text, depth + 1, QStringLiteral("source: \"meshes/%1\"").arg(model.value(u"mesh").toString()));
    line(text, depth + 1, QStringLiteral("materials: [") + model.value(u"material").toString() + u']');
    line(text, depth + 1, QStringLiteral("castsShadows: false"));
    // Matched by name, so renaming this model in the JSON changes its shadows. It gets no
    // receivesShadows line and keeps the default of true, while every other model stops receiving
    // shadows when reducedShadows is set.
    if (name == u"Desk Mesh")
        line(text, depth + 1, QStringLiteral("receivesReflections: true"));
    else
        line(text, depth + 1, QStringLiteral("receivesShadows: !node.reducedShadows"));
    line(text, depth, QStringLiteral("}"));
}

void DeskScene::writeCamera(const QJsonObject& camera, int depth, QString& text) const
{
    // Four numbers in the order Qt.quaternion takes them: scalar, x, y, z. An unrotated camera
    // needs 1, 0, 0, 0, since missing entries read as 0.
    const QJsonArray r = camera.value(u"rotation").toArray();
    text += u'\n';
    line(text, depth, QStringLiteral("PerspectiveCamera {"));
    line(text, depth + 1, QStringLiteral("objectName: ") + quoted(camera.value(u"camera").toString()));
    line(text, depth + 1, QStringLiteral("position: ") + vector3d(camera.value(u"position")));
    line(text, depth + 1, QStringLiteral("rotation: Qt.quaternion(%1, %2, %3, %4)")
                              .arg(number(r.at(0).toDouble()), number(r.at(1).toDouble()), number(r.at(2).toDouble()),
                                   number(r.at(3).toDouble())));
    line(text, depth + 1, QStringLiteral("fieldOfView: ") + number(camera.value(u"fieldOfView").toDouble()));
    // Makes the angle above span the view's width; by default Qt Quick 3D applies it to the
    // height.
    line(text, depth + 1, QStringLiteral("fieldOfViewOrientation: PerspectiveCamera.Horizontal"));
    line(text, depth + 1, QStringLiteral("clipNear: ") + number(camera.value(u"clipNear").toDouble()));
    line(text, depth + 1, QStringLiteral("clipFar: ") + number(camera.value(u"clipFar").toDouble()));
    line(text, depth, QStringLiteral("}"));
}

/*
 * Reads every mesh file of the inventory and compares its layout, topology and bounds with what
 * the inventory's row states. The local helpers turn a layout's name into the exact attributes and
 * stride that the vertex buffer must have. The structural checks come first, because the geometry
 * checks after them index positions and normals through the file's own indices. Two further tests
 * look at the joint weights of the hands and at the folder as a whole, its file list, totals and
 * duplicates.
 */
#include "robotinventory.h"
#include "robotmeshreading.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <QTest>

#include <algorithm>

namespace {

struct Attribute
{
    const char* name;
    QSSGMesh::Mesh::ComponentType type;
    // Counts components, not bytes; the offset below is in bytes from the start of a vertex.
    quint32 count;
    quint32 offset;
};

// Attributes are packed without gaps, in this order: a position of 3 floats fills bytes 0 to 11,
// the normal 12 to 23 and the first UV pair 24 to 31. A layout name that matches no case gets
// these three alone.
QList<Attribute> layoutAttributes(const QString& layout)
{
    using T = QSSGMesh::Mesh::ComponentType;
    const Attribute pos{"attr_pos", T::Float32, 3, 0}, norm{"attr_norm", T::Float32, 3, 12},
        uv0{"attr_uv0", T::Float32, 2, 24};
    if (layout == u"decal")
        return {pos, norm, uv0, {"attr_uv1", T::Float32, 2, 32}};
    if (layout == u"coloured")
        return {pos, norm, uv0, {"attr_color", T::Float32, 4, 32}};
    // With no UV pair in between, the colour moves up to byte 24.
    if (layout == u"colouredNoUv")
        return {pos, norm, {"attr_color", T::Float32, 4, 24}};
    if (layout == u"skinned")
        return {pos, norm, uv0, {"attr_joints", T::Int32, 4, 32}, {"attr_weights", T::Float32, 4, 48}};
    return {pos, norm, uv0};
}

// Holds only for a list that is not empty, ends with its highest offset and has 4-byte components,
// as the layouts above do. Skinned gives 48 + 4 * 4 = 64 bytes, decal 32 + 2 * 4 = 40.
quint32 strideOf(const QList<Attribute>& attributes)
{
    const Attribute& last = attributes.last();
    return last.offset + last.count * 4;
}

} // namespace

// The robot's mesh files, each read back with Qt Quick 3D's reader and held against the scene's inventory.
class RobotMeshFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void eachFileIsAWellFormedMesh_data();
    void eachFileIsAWellFormedMesh();
    void handsAreWeightedToTheirOwnBones_data();
    void handsAreWeightedToTheirOwnBones();
    void theFolderHoldsTheInventoryWithinItsBudget();
};

void RobotMeshFilesTest::eachFileIsAWellFormedMesh_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("slotNames");
    QTest::addColumn<QVector3D>("min");
    QTest::addColumn<QVector3D>("max");
    for (const RobotMeshRow& row : robotMeshRows())
        QTest::newRow(row.model) << QString::fromLatin1(row.file) << QString::fromLatin1(row.layout) << row.slotNames << row.min
                                 << row.max;
}

void RobotMeshFilesTest::eachFileIsAWellFormedMesh()
{
    QFETCH(QString, file);
    QFETCH(QString, layout);
    QFETCH(QStringList, slotNames);
    QFETCH(QVector3D, min);
    QFETCH(QVector3D, max);

    const auto read = RobotMeshFile::read(robotFolder + QStringLiteral("meshes/") + file);
    // A failed QVERIFY or QCOMPARE returns from the function, so the result is not dereferenced
    // when reading failed.
    QVERIFY(read);
    QCOMPARE(read->fileVersion, 5u);
    QCOMPARE(read->meshCount, 1);
    const QSSGMesh::Mesh& mesh = read->mesh;

    const QList<Attribute> expected = layoutAttributes(layout);
    const auto buffer = mesh.vertexBuffer();
    // Comparing the counts first keeps the index into the entries within range in the loop.
    QCOMPARE(buffer.entries.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QCOMPARE(buffer.entries[i].name, QByteArray(expected[i].name));
        QCOMPARE(buffer.entries[i].componentType, expected[i].type);
        QCOMPARE(buffer.entries[i].componentCount, expected[i].count);
        QCOMPARE(buffer.entries[i].offset, expected[i].offset);
    }
    QCOMPARE(buffer.stride, strideOf(expected));
    QCOMPARE(mesh.indexBuffer().componentType, QSSGMesh::Mesh::ComponentType::UnsignedInt32);
    QCOMPARE(mesh.drawMode(), QSSGMesh::Mesh::DrawMode::Triangles);
    QCOMPARE(mesh.winding(), QSSGMesh::Mesh::Winding::CounterClockwise);

    // Every index names a vertex, every vertex is used, and the submeshes cover the indices in slot order.
    const QList<quint32> indices = read->indices();
    const quint32 vertices = read->vertexCount();
    QVERIFY(!indices.isEmpty());
    // Whole triangles let the winding loop below read three indices at a time without running past
    // the end.
    QCOMPARE(indices.size() % 3, 0);
    // Marks the vertices that some index names. A vertex left over would not be drawn but would
    // still widen the bounds measured below.
    QList<bool> used(vertices, false);
    for (const quint32 index : indices) {
        QVERIFY2(index < vertices, qPrintable(QString::number(index)));
        used[index] = true;
    }
    QVERIFY(std::all_of(used.begin(), used.end(), [](bool u) { return u; }));
    const auto subsets = mesh.subsets();
    QCOMPARE(subsets.size(), slotNames.size());
    // Holds the end of the submeshes seen so far. Each must start exactly there, which rules out
    // gaps and overlaps: counts of 300 and 60 need offsets 0 and 300, and the end, 360, must be
    // the number of indices.
    quint32 next = 0;
    for (qsizetype i = 0; i < subsets.size(); ++i) {
        QCOMPARE(subsets[i].name, slotNames[i]);
        QCOMPARE(subsets[i].offset, next);
        QVERIFY(subsets[i].count > 0 && subsets[i].count % 3 == 0);
        next += subsets[i].count;
    }
    QCOMPARE(next, quint32(indices.size()));

    const QList<QVector3D> positions = read->vectors3("attr_pos");
    const QList<QVector3D> normals = read->vectors3("attr_norm");
    for (const QVector3D& n : normals)
        QVERIFY2(qAbs(n.length() - 1) < 1e-5f, qPrintable(QString::number(n.length(), 'g', 9)));
    // A triangle counts when the cross product of its edges points to the same side as its vertex
    // normals. Only the sign matters, so the sum of the normals is not scaled. A triangle without
    // area gives 0 and does not count.
    qsizetype counterClockwise = 0;
    for (qsizetype t = 0; t < indices.size(); t += 3) {
        const QVector3D a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
        const QVector3D facing = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
        if (QVector3D::dotProduct(QVector3D::crossProduct(b - a, c - a), facing) > 0)
            ++counterClockwise;
    }
    // Whole-number form of at least 99 percent: of 200 triangles 198 pass, as 19800 >= 19800,
    // while 197 fail.
    QVERIFY2(counterClockwise * 100 >= indices.size() / 3 * 99,
             qPrintable(QStringLiteral("%1 of %2").arg(counterClockwise).arg(indices.size() / 3)));

    // There is a first position, since the indices are not empty and each lies below the vertex
    // count.
    QVector3D low = positions.first(), high = positions.first();
    for (const QVector3D& p : positions) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        QVERIFY2(qAbs(low[axis] - min[axis]) <= 0.05f, qPrintable(QStringLiteral("min %1: %2").arg(axis).arg(low[axis])));
        QVERIFY2(qAbs(high[axis] - max[axis]) <= 0.05f, qPrintable(QStringLiteral("max %1: %2").arg(axis).arg(high[axis])));
    }
}

void RobotMeshFilesTest::handsAreWeightedToTheirOwnBones_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("firstJoint");
    QTest::addColumn<int>("lastJoint");
    // The two joint ranges do not overlap, so a hand bound to the other side's bones fails. Each
    // spans 13 joints.
    QTest::newRow("left") << QStringLiteral("cube_027_mesh.mesh") << 17 << 29;
    QTest::newRow("right") << QStringLiteral("cube_005_mesh.mesh") << 33 << 45;
}

void RobotMeshFilesTest::handsAreWeightedToTheirOwnBones()
{
    QFETCH(QString, file);
    QFETCH(int, firstJoint);
    QFETCH(int, lastJoint);
    const auto read = RobotMeshFile::read(robotFolder + QStringLiteral("meshes/") + file);
    QVERIFY(read);
    const QList<qint32> joints = read->attribute<qint32>("attr_joints", 4);
    const QList<float> weights = read->attribute<float>("attr_weights", 4);
    QCOMPARE(joints.size(), qsizetype(read->vertexCount()) * 4);
    // Collects the distinct joints that carry weight. As each must lie in the hand's range,
    // reaching the range's size, 29 - 17 + 1 = 13 for the left, means that none is left out.
    QSet<int> bones;
    for (qsizetype v = 0; v < joints.size(); v += 4) {
        float sum = 0;
        for (int slot = 0; slot < 4; ++slot) {
            const qint32 joint = joints[v + slot];
            const float weight = weights[v + slot];
            QVERIFY(joint >= 0 && joint <= 45);
            QVERIFY(weight >= 0);
            // An unused slot must name joint 0. That joint lies outside both hands' ranges and is
            // not added to the set.
            if (weight == 0) {
                QCOMPARE(joint, 0);
            } else {
                QVERIFY2(joint >= firstJoint && joint <= lastJoint, qPrintable(QString::number(joint)));
                bones.insert(joint);
            }
            sum += weight;
        }
        // The four weights of a vertex have to add up to 1 within 0.02.
        QVERIFY2(qAbs(sum - 1) <= 0.02f, qPrintable(QString::number(sum)));
    }
    // The palm and all twelve finger bones carry some of the hand.
    QCOMPARE(bones.size(), lastJoint - firstJoint + 1);
}

void RobotMeshFilesTest::theFolderHoldsTheInventoryWithinItsBudget()
{
    const QList<RobotMeshRow> rows = robotMeshRows();
    QStringList expected;
    for (const RobotMeshRow& row : rows)
        expected.append(QString::fromLatin1(row.file));
    QStringList present = QDir(robotFolder + QStringLiteral("meshes")).entryList(QDir::Files);
    expected.sort();
    present.sort();
    // Both lists are sorted because the inventory's order need not be the folder's. Duplicates
    // stay in the expected list, so two rows that name one file fail here too.
    QCOMPARE(present, expected);

    quint64 vertices = 0, triangles = 0;
    // Files with equal bytes share a hash and collapse into one entry, which leaves the set
    // smaller than the list of files.
    QSet<QByteArray> contents;
    for (const QString& file : present) {
        const auto read = RobotMeshFile::read(robotFolder + QStringLiteral("meshes/") + file);
        QVERIFY(read);
        vertices += read->vertexCount();
        triangles += quint64(read->indices().size() / 3);
        QFile raw(robotFolder + QStringLiteral("meshes/") + file);
        QVERIFY(raw.open(QIODevice::ReadOnly));
        contents.insert(QCryptographicHash::hash(raw.readAll(), QCryptographicHash::Sha256));
    }
    // The totals are upper limits, so lighter meshes pass; the message shows the total reached.
    QVERIFY2(vertices <= 40717, qPrintable(QString::number(vertices)));
    QVERIFY2(triangles <= 69765, qPrintable(QString::number(triangles)));
    // The left and the right version of a part are separate files.
    QCOMPARE(contents.size(), present.size());
}

QTEST_GUILESS_MAIN(RobotMeshFilesTest)
#include "tst_robotmeshfiles.moc"

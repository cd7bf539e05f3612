/*
 * Reads the desk set's mesh files from the application's resources and checks their structure and
 * extents against expected values. A table drives one general check of format, attributes, subset
 * name, bounds and indices, and two further tests look closer at the desk top plane and the
 * display quad. They share small helpers for bounding corners and comparison. Each test loads its
 * own mesh, so no state passes between them.
 */
#include "robotmeshreading.h"

#include <QTest>

#include <algorithm>

namespace {

const QString meshFolder = QStringLiteral(":/qt/qml/com/orvendale/components/ui/set/meshes/");

// Takes the smallest value of each axis on its own, so the result is a corner of the bounding box
// and need not be one of the points: (1, 5, 0) and (3, 2, 4) give (1, 2, 0).
QVector3D lowest(const QList<QVector3D>& points)
{
    // An empty list returns this start value, far from all expected extents, so a mesh without
    // positions fails the comparison.
    QVector3D result(1e9f, 1e9f, 1e9f);
    for (const QVector3D& p : points)
        result = QVector3D(std::min(result.x(), p.x()), std::min(result.y(), p.y()), std::min(result.z(), p.z()));
    return result;
}

QVector3D highest(const QList<QVector3D>& points)
{
    QVector3D result(-1e9f, -1e9f, -1e9f);
    for (const QVector3D& p : points)
        result = QVector3D(std::max(result.x(), p.x()), std::max(result.y(), p.y()), std::max(result.z(), p.z()));
    return result;
}

// Compares axis by axis rather than by distance: differences of 0.04 on all three axes pass a
// tolerance of 0.05, although the points are about 0.07 apart. A NaN coordinate fails.
bool near(const QVector3D& a, const QVector3D& b, float tolerance)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance
           && std::abs(a.z() - b.z()) <= tolerance;
}

} // namespace

// The desk set's mesh files as Qt Quick 3D reads them: their format, attributes, subsets and extents, the
// desk top and the display quad.
class tst_DeskSetMeshes : public QObject
{
    Q_OBJECT

private slots:
    void meshes_data();
    void meshes();
    void deskTopIsTheFloorPlane();
    void displayIsOneQuadFacingTheWall();
};

void tst_DeskSetMeshes::meshes_data()
{
    // Column names and types must match the QFETCH lines in meshes(), and their order the order in
    // which row streams its values.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("subset");
    QTest::addColumn<int>("uvSets");
    QTest::addColumn<QVector3D>("min");
    QTest::addColumn<QVector3D>("max");
    const auto row = [](const char* file, const char* subset, int uvSets, QVector3D min, QVector3D max) {
        QTest::newRow(file) << QString::fromLatin1(file) << QString::fromLatin1(subset) << uvSets << min << max;
    };
    row("mug_M_Mug_0_mesh.mesh", "GLTF_M_Mug", 2, {-10.17f, 0, 8.16f}, {-9.03f, 1.24f, 9.84f});
    row("object_0_003_mesh.mesh", "GLTF_Material.001", 1, {-7.90f, 0, 4.78f}, {-6.52f, 0.42f, 5.75f});
    row("object_1_001_mesh.mesh", "Material.003", 1, {-7.75f, 0.05f, 5.32f}, {-7.46f, 0.33f, 5.49f});
    row("object_2_001_mesh.mesh", "GLTF_Material.002", 0, {-7.90f, 0, 4.79f}, {-6.61f, 0.38f, 5.75f});
    row("object_3_mesh.mesh", "GLTF_Material.004", 0, {-7.88f, 0, 4.78f}, {-6.51f, 0.39f, 5.75f});
    row("object_4_mesh.mesh", "GLTF_Material.005", 1, {-7.25f, 0.06f, 4.87f}, {-6.51f, 0.42f, 5.48f});
    row("object_0_mesh.mesh", "GLTF_DeskMaterial", 2, {-11.80f, -8.86f, -2.00f}, {4.37f, 0.13f, 13.00f});
    row("object_0_002_mesh.mesh", "GLTF_Headphones", 2, {-10.68f, 0, 9.99f}, {-7.91f, 0.98f, 12.73f});
    row("defaultMaterial_mesh.mesh", "GLTF_KeyBoard_01", 1, {-8.15f, 0.01f, 7.24f}, {-6.21f, 0.42f, 11.75f});
    row("object_2_mesh.mesh", "GLTF_Material", 1, {-11.75f, 0, 5.91f}, {-9.65f, 3.87f, 10.77f});
    row("object_0_001_mesh.mesh", "GLTF_plastic", 1, {-11.02f, 1.31f, 4.65f}, {-10.24f, 5.51f, 12.02f});
    // The tolerance in meshes() is wider than this quad's whole x range, so
    // displayIsOneQuadFacingTheWall() checks its plane more tightly.
    row("object_1_mesh.mesh", "screen", 1, {-10.29f, 1.39f, 4.69f}, {-10.26f, 5.47f, 11.98f});
    row("mouse_pad_grey_cloth_0_mesh.mesh", "GLTF_grey_cloth", 1, {-8.30f, 0.01f, 3.38f}, {-5.82f, 0.03f, 5.86f});
    row("pot_10_Low_PolyPlant_0_mesh.mesh", "GLTF_Low_PolyPlant", 2, {-11.57f, 0, 2.23f}, {-9.20f, 5.11f, 4.56f});
    row("wall_mesh.mesh", "Wall", 1, {-23.87f, -8.75f, -11.71f}, {-23.33f, 15.48f, 26.93f});
}

// Version 5, the newest Qt 6.4 reads; indexed triangles with positions, normals and the listed UV sets only.
void tst_DeskSetMeshes::meshes()
{
    QFETCH(QString, file);
    QFETCH(QString, subset);
    QFETCH(int, uvSets);
    QFETCH(QVector3D, min);
    QFETCH(QVector3D, max);
    const auto mesh = RobotMeshFile::read(meshFolder + file);
    QVERIFY(mesh);
    QCOMPARE(mesh->fileVersion, 5u);
    QCOMPARE(mesh->meshCount, 1);
    QCOMPARE(mesh->mesh.drawMode(), QSSGMesh::Mesh::DrawMode::Triangles);
    QCOMPARE(mesh->mesh.subsets().size(), 1);
    QCOMPARE(mesh->mesh.subsets().first().name, subset);
    QStringList attributes;
    for (const auto& entry : mesh->mesh.vertexBuffer().entries)
        attributes << QString::fromLatin1(entry.name);
    QStringList expected = {QStringLiteral("attr_pos"), QStringLiteral("attr_norm")};
    if (uvSets > 0)
        expected << QStringLiteral("attr_uv0");
    if (uvSets > 1)
        expected << QStringLiteral("attr_uv1");
    // Order and count matter too: a row with two UV sets needs exactly attr_pos, attr_norm,
    // attr_uv0 and attr_uv1, and a further attribute fails.
    QCOMPARE(attributes, expected);
    const QList<QVector3D> positions = mesh->vectors3("attr_pos");
    QVERIFY2(near(lowest(positions), min, 0.05f) && near(highest(positions), max, 0.05f), qPrintable(file));
    const QList<quint32> indices = mesh->indices();
    QCOMPARE(indices.size() % 3, 0);
    QVERIFY(std::all_of(indices.cbegin(), indices.cend(), [&](quint32 i) { return i < mesh->vertexCount(); }));
}

// Every upward face of the desk top lies in y = 0 and spans the table; only the back lip stands above it.
void tst_DeskSetMeshes::deskTopIsTheFloorPlane()
{
    const auto mesh = RobotMeshFile::read(meshFolder + QStringLiteral("object_0_mesh.mesh"));
    QVERIFY(mesh);
    const QList<QVector3D> positions = mesh->vectors3("attr_pos");
    QList<QVector3D> top;
    for (const QVector3D& p : positions) {
        if (std::abs(p.y()) < 1e-4f)
            top << p;
        else if (p.y() > 0)
            QVERIFY2(p.x() < -11.4f, "only the back lip rises above the top");
    }
    // With no vertex in the plane, top is empty and lowest() returns its start value, so that case
    // fails here too.
    QVERIFY(near(lowest(top), QVector3D(-11.80f, 0, -2.00f), 1e-3f));
    QVERIFY(near(highest(top), QVector3D(4.37f, 0, 13.00f), 1e-3f));
}

void tst_DeskSetMeshes::displayIsOneQuadFacingTheWall()
{
    const auto mesh = RobotMeshFile::read(meshFolder + QStringLiteral("object_1_mesh.mesh"));
    QVERIFY(mesh);
    QCOMPARE(mesh->vertexCount(), 4u);
    QCOMPARE(mesh->indices().size(), 6);
    const QList<QVector3D> positions = mesh->vectors3("attr_pos");
    const QVector3D size = highest(positions) - lowest(positions);
    QVERIFY(std::abs(size.z() - 7.29f) < 0.01f && std::abs(size.y() - 4.09f) < 0.02f);
    QVERIFY(std::abs(lowest(positions).x() + 10.27f) < 0.01f && size.x() < 1e-4f);
    for (const QVector3D& normal : mesh->vectors3("attr_norm"))
        QVERIFY(near(normal, QVector3D(-1, 0, 0), 1e-5f));
    // Counter-clockwise seen from -X: the front faces the wall.
    const QList<quint32> indices = mesh->indices();
    for (qsizetype t = 0; t < indices.size(); t += 3) {
        const QVector3D a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
        // The sign of x tells the winding: edges (0, 0, 1) and (0, 1, 0) give (-1, 0, 0), facing
        // the wall. A degenerate triangle gives 0 and fails as well.
        QVERIFY(QVector3D::crossProduct(b - a, c - a).x() < 0);
    }
    // Seen from the camera (+X, looking along -X), top left is the top corner of greatest z.
    const QList<QVector2D> uv = mesh->vectors2("attr_uv0");
    for (int i = 0; i < 4; ++i) {
        // The thresholds lie near the middle of the quad, which spans y from about 1.39 to 5.47
        // and z from 4.69 to 11.98. The vertex at the upper end of both is top left and expects
        // (0, 0), so v grows downwards.
        const bool top = positions[i].y() > 3.4f, left = positions[i].z() > 8.3f;
        const QVector2D corner(left ? 0 : 1, top ? 0 : 1);
        // An inset of 0.005 on both axes is about 0.0071 long and passes the limit of 0.0075.
        QVERIFY2((uv[i] - corner).length() < 0.005f * 1.5f, qPrintable(QStringLiteral("corner %1").arg(i)));
        // The coordinates must stop short of the exact corner, so a plain 0 to 1 mapping fails.
        QVERIFY(uv[i] != corner);
    }
}

QTEST_MAIN(tst_DeskSetMeshes)
#include "tst_desksetmeshes.moc"

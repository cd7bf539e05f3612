/*
 * Creates the robot's scene once and measures it in its rest pose, combining properties read from
 * the live objects with vertices read from the mesh files. The tests share the created robot and
 * only read from it, so their order does not matter once the scene exists. Models are found by
 * walking the object tree, and each model's source leads to its mesh file. The visor test needs no
 * scene and works on a single mesh file.
 */
#include "robotinventory.h"
#include "robotmeshreading.h"

#include <QMatrix4x4>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// Searches all descendants by class name, which needs no header of the class and also finds types
// derived from it.
QList<QObject*> modelsOf(const QObject* robot)
{
    QList<QObject*> models;
    for (QObject* object : robot->findChildren<QObject*>()) {
        if (object->inherits("QQuick3DModel"))
            models.append(object);
    }
    return models;
}

// Mesh URLs are relative to the scene file, as the scene's start-up resolves them.
std::optional<RobotMeshFile> meshOf(QObject* model)
{
    // The result is a qrc URL, and QFile-style resource paths start with a colon instead:
    // qrc:/a/b.mesh has the path /a/b.mesh and is read as :/a/b.mesh.
    const QUrl source = qmlContext(model)->resolvedUrl(model->property("source").toUrl());
    return RobotMeshFile::read(QLatin1Char(':') + source.path());
}

} // namespace

// The created scene together with its mesh files: every model's materials fill its mesh's submeshes, and the
// robot stands in its rest pose as the scene's transforms place the meshes.
class RobotRestPoseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eachModelFillsItsSubmeshesWithItsMaterials();
    void theSolesStandOnTheFloor();
    void anchorsStandWhereTheSpeechBubbleLooks_data();
    void anchorsStandWhereTheSpeechBubbleLooks();
    void theVisorFrontTakesTheUpperHalfOfTheFace();

private:
    // Declared before the robot so that it is destroyed after it; the robot's objects must not
    // outlive their engine.
    QQmlEngine m_engine;
    std::unique_ptr<QObject> m_robot;
};

void RobotRestPoseTest::initTestCase()
{
    QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/com/orvendale/components/ui/robot/Robot.qml")));
    // create() returns null when the scene has errors, and the component then holds the text for
    // the message. The caller owns the object, hence the unique pointer.
    m_robot.reset(component.create());
    QVERIFY2(m_robot, qPrintable(component.errorString()));
}

void RobotRestPoseTest::eachModelFillsItsSubmeshesWithItsMaterials()
{
    const QList<QObject*> models = modelsOf(m_robot.get());
    // The fixed count also keeps the loop from passing on an empty list.
    QCOMPARE(models.size(), 36);
    for (QObject* model : models) {
        const auto mesh = meshOf(model);
        QVERIFY(mesh);
        QQmlListReference materials(model, "materials");
        const auto subsets = mesh->mesh.subsets();
        // Qt Quick 3D pairs materials with submeshes by position, so both number and order matter.
        // The names are compared index by index, which catches two materials that have been
        // swapped.
        QCOMPARE(materials.count(), subsets.size());
        for (qsizetype i = 0; i < subsets.size(); ++i)
            QCOMPARE(materials.at(i)->objectName(), subsets[i].name);
    }
}

void RobotRestPoseTest::theSolesStandOnTheFloor()
{
    // Starts at infinity, so a scene without any vertices fails the final check as well.
    float lowest = INFINITY;
    for (QObject* model : modelsOf(m_robot.get())) {
        const auto mesh = meshOf(model);
        QVERIFY2(mesh, qPrintable(model->objectName()));
        // Skinned meshes are modelled in the component's space; the rest pose leaves them as they are.
        const bool skinned = model->property("skin").value<QObject*>() != nullptr;
        // The identity matrix leaves a skinned mesh's vertices in place, while other meshes are
        // moved by their node's full transform in the scene.
        const QMatrix4x4 transform = skinned ? QMatrix4x4() : model->property("sceneTransform").value<QMatrix4x4>();
        for (const QVector3D& p : mesh->vectors3("attr_pos"))
            lowest = std::min(lowest, transform.map(p).y());
    }
    // The limit works both ways: a robot that floats fails just like one that sinks into the
    // floor.
    QVERIFY2(qAbs(lowest) <= 0.004f, qPrintable(QString::number(lowest)));
}

void RobotRestPoseTest::anchorsStandWhereTheSpeechBubbleLooks_data()
{
    QTest::addColumn<QString>("anchor");
    QTest::addColumn<QVector3D>("expected");
    QTest::addColumn<bool>("heightOnly");
    QTest::newRow("crown") << QStringLiteral("BubbleAnchor") << QVector3D(-8.792f, 2.028f, 6.205f) << false;
    // The zeros for x and z are not compared, because the last column limits the ear rows to the
    // height.
    QTest::newRow("left ear") << QStringLiteral("EarAnchor.L") << QVector3D(0, 1.234f, 0) << true;
    QTest::newRow("right ear") << QStringLiteral("EarAnchor.R") << QVector3D(0, 1.233f, 0) << true;
}

void RobotRestPoseTest::anchorsStandWhereTheSpeechBubbleLooks()
{
    QFETCH(QString, anchor);
    QFETCH(QVector3D, expected);
    QFETCH(bool, heightOnly);
    const QObject* node = m_robot->findChild<QObject*>(anchor);
    QVERIFY(node);
    const QVector3D position = node->property("scenePosition").value<QVector3D>();
    // With heightOnly the loop runs for axis 1 alone, which is y; otherwise it covers 0 to 2.
    for (int axis = heightOnly ? 1 : 0; axis < (heightOnly ? 2 : 3); ++axis)
        QVERIFY2(qAbs(position[axis] - expected[axis]) <= 1e-3f, qPrintable(QStringLiteral("%1: %2").arg(axis).arg(position[axis])));
}

void RobotRestPoseTest::theVisorFrontTakesTheUpperHalfOfTheFace()
{
    const auto mesh = RobotMeshFile::read(robotFolder + QStringLiteral("meshes/cube_003_mesh.mesh"));
    QVERIFY(mesh);
    const QList<QVector3D> positions = mesh->vectors3("attr_pos");
    const QList<QVector3D> normals = mesh->vectors3("attr_norm");
    const QList<QVector2D> uv = mesh->vectors2("attr_uv0");
    QList<qsizetype> front;
    for (qsizetype i = 0; i < positions.size(); ++i) {
        // For a unit normal, z above 0.5 means less than 60 degrees away from the z axis, which
        // leaves out the sides and the back.
        if (normals[i].z() > 0.5f)
            front.append(i);
    }
    // The ranges below need vertices to measure; with an empty selection they would keep their
    // starting values.
    QVERIFY(front.size() > 10);
    float vLow = 1, vHigh = 0, uLow = 1, uHigh = 0, yLow = INFINITY, yHigh = -INFINITY;
    for (const qsizetype i : front) {
        vLow = std::min(vLow, uv[i].y());
        vHigh = std::max(vHigh, uv[i].y());
        uLow = std::min(uLow, uv[i].x());
        uHigh = std::max(uHigh, uv[i].x());
        yLow = std::min(yLow, positions[i].y());
        yHigh = std::max(yHigh, positions[i].y());
    }
    QVERIFY2(qAbs(vLow - 0.5f) <= 0.01f && qAbs(vHigh - 0.97f) <= 0.01f, qPrintable(QStringLiteral("%1 to %2").arg(vLow).arg(vHigh)));
    // The width of the front along its bottom row, over the U it spans, against the height of half the V range.
    QList<QVector3D> row;
    // The small tolerance gathers vertices of the lowest edge whose heights differ only by
    // rounding.
    for (const qsizetype i : front) {
        if (positions[i].y() <= yLow + 1e-5f)
            row.append(positions[i]);
    }
    // Sorted by x, neighbours in the list are neighbours along the edge. Adding up their distances
    // then follows the curve of the visor, where a straight line between the ends would come out
    // shorter.
    std::sort(row.begin(), row.end(), [](const QVector3D& a, const QVector3D& b) { return a.x() < b.x(); });
    float width = 0;
    for (qsizetype i = 1; i < row.size(); ++i)
        width += row[i].distanceToPoint(row[i - 1]);
    // Width that a full U range of 1 would cover, so a front that uses only part of U is scaled
    // up.
    const float unitWidth = width / (uHigh - uLow);
    // Height that a V range of 0.5 would cover. With V from 0.5 to 0.97 the front spans 0.47, so
    // this is 0.5 / 0.47, about 1.06 times its height.
    const float halfHeight = 0.5f * (yHigh - yLow) / (vHigh - vLow);
    // The proportion of that area, width to height, must lie between 1.97 and 2.07.
    QVERIFY2(qAbs(unitWidth / halfHeight - 2.02f) <= 0.05f, qPrintable(QString::number(unitWidth / halfHeight)));
}

QTEST_MAIN(RobotRestPoseTest)
#include "tst_robotrestpose.moc"

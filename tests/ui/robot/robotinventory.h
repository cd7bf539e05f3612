/*
 * Holds the expected state of the robot's meshes as a table that tests can compare with the files
 * and the created scene. robotMeshRows() builds the table afresh on a call, one RobotMeshRow for
 * each mesh file, and robotFolder is the resource path those file names hang under. Nothing here
 * opens a file or checks a value, so a changed mesh and its row have to be changed together.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector3D>

// The robot's mesh files as the scene expects them: model, vertex layout, material slots and bounds.
struct RobotMeshRow
{
    // Relative to robotFolder or a folder below it, never a full path. The three character
    // pointers refer to string literals, so nobody frees them, and they have to be compared as
    // text, not as pointers.
    const char* file;
    // Spelled out because it does not follow from the file name: cube_007_mesh.mesh belongs to
    // "Neck Ring Top". It may hold spaces and dots, so it is no valid QML id.
    const char* model;
    // One of five words in the rows below: skinned (the two hands), decal, coloured, basic and
    // colouredNoUv (Neck Ring Top alone). A new word has to be known to whoever reads the table.
    const char* layout;
    // The order counts when whole lists are compared: the shins have White Plastic first, the
    // bottom neck ring starts with the iridescent green.
    QStringList slotNames;
    // Opposite corners of the box, min no greater than max on each axis. Three decimals are given,
    // so computed bounds can match only within a tolerance of that order. The boxes do not place
    // the parts beside each other: HandMesh.L lies near x -8.5, ForearmMesh.L between 0.350 and
    // 0.609.
    QVector3D min;
    QVector3D max;
};

// Ends in a slash because callers append to it directly, as in robotFolder + "animations/" + name.
// The leading ":/" makes QFile and QDir look in the program's resources, so these must be linked
// into the test. Being inline, the constant is one object however many sources include the header.
inline const QString robotFolder = QStringLiteral(":/qt/qml/com/orvendale/components/ui/robot/");

// Returns a new list by value, so keep it in a variable when rows are referred to later; a
// reference into the temporary would dangle.
inline QList<RobotMeshRow> robotMeshRows()
{
    // The slot names that recur most are written once, so a renamed material changes in one place
    // for its rows. The four decal rows all use chibi as their only slot.
    const QString bc = QStringLiteral("Black Carbon"), wp = QStringLiteral("White Plastic");
    const QString ig = QStringLiteral("GLTF_iridescent Green"), chibi = QStringLiteral("GLTF_Chibi Combined.001");
    // Each row fills RobotMeshRow in the order of its fields. Swapping file and model, or min and
    // max, would still compile. For a mirrored pair the x bounds change sign and place: Arm
    // Socket.L spans 0.281 to 0.360, Arm Socket.R -0.360 to -0.281. The shins differ slightly in y
    // and z as well, so a right row cannot simply be derived from the left one.
    return {
        {"cube_027_mesh.mesh", "HandMesh.L", "skinned", {bc}, {-8.525f, 0.193f, 5.745f}, {-8.382f, 0.431f, 5.993f}},
        {"cube_005_mesh.mesh", "HandMesh.R", "skinned", {bc}, {-9.211f, 0.193f, 6.519f}, {-8.964f, 0.431f, 6.655f}},
        {"headDecals_mesh.mesh", "HeadDecals", "decal", {chibi}, {-0.669f, 0.876f, -0.544f}, {0.677f, 1.992f, 0.480f}},
        {"headMesh_mesh.mesh", "HeadMesh", "coloured", {bc, wp, QStringLiteral("GLTF_Head Green Translucent Plastic")},
         {-0.820f, 0.850f, -0.552f}, {0.820f, 2.003f, 0.475f}},
        {"cube_003_mesh.mesh", "Face", "coloured", {bc}, {-0.492f, 0.950f, 0.360f}, {0.492f, 1.481f, 0.470f}},
        {"cube_026_mesh.mesh", "Head Inner Plastic.L", "coloured", {QStringLiteral("GLTF_Head Translucent Plastic Inner")},
         {0.650f, 1.027f, -0.304f}, {0.718f, 1.549f, 0.224f}},
        {"cube_023_mesh.mesh", "Head Inner Plastic.R", "coloured", {QStringLiteral("GLTF_Head Translucent Plastic Inner")},
         {-0.718f, 1.027f, -0.304f}, {-0.650f, 1.549f, 0.224f}},
        {"cube_014_mesh.mesh", "INSTANT_103_8ef8c270-1625-433f-bd78-6770bde4457c.001_projected", "basic",
         {QStringLiteral("GLTF_Lime Green Sticker")}, {-0.021f, 1.623f, 0.474f}, {0.021f, 1.657f, 0.478f}},
        {"cube_020_mesh.mesh", "INSTANT_103_8ef8c270-1625-433f-bd78-6770bde4457c.003_projected", "basic",
         {QStringLiteral("GLTF_Left Heart")}, {-0.662f, 1.198f, 0.259f}, {-0.596f, 1.256f, 0.285f}},
        {"sphere_012_mesh.mesh", "Neck", "basic", {bc}, {-0.124f, 0.700f, -0.124f}, {0.124f, 0.959f, 0.124f}},
        {"cube_007_mesh.mesh", "Neck Ring Top", "colouredNoUv", {bc}, {-0.141f, 0.837f, -0.134f}, {0.141f, 0.870f, 0.141f}},
        {"ankleDecals_L_mesh.mesh", "AnkleDecals.L", "decal", {chibi}, {0.197f, 0.034f, -0.031f}, {0.432f, 0.230f, 0.256f}},
        {"leg_Shin_L_mesh.mesh", "Leg.Shin.L", "basic", {wp, bc, ig}, {0.074f, 0.001f, -0.168f}, {0.449f, 0.331f, 0.253f}},
        {"sphere_025_mesh.mesh", "Leg.Joint.L", "basic", {bc}, {0.057f, 0.016f, -0.146f}, {0.379f, 0.415f, 0.146f}},
        {"ankleDecals_R_mesh.mesh", "AnkleDecals.R", "decal", {chibi}, {-0.451f, 0.040f, -0.039f}, {-0.216f, 0.241f, 0.225f}},
        {"leg_Shin_R_mesh.mesh", "Leg.Shin.R", "basic", {wp, bc, ig}, {-0.449f, -0.001f, -0.199f}, {-0.074f, 0.329f, 0.223f}},
        {"sphere_009_mesh.mesh", "Leg.Joint.R", "basic", {bc}, {-0.379f, 0.016f, -0.146f}, {-0.057f, 0.415f, 0.146f}},
        {"cylinder_014_mesh.mesh", "ArmHeart.L", "basic", {QStringLiteral("GLTF_Pink Heart")}, {0.475f, 0.490f, 0.117f},
         {0.513f, 0.523f, 0.124f}},
        {"forearmMesh_L_mesh.mesh", "ForearmMesh.L", "basic", {wp, bc, ig}, {0.350f, 0.378f, -0.120f}, {0.609f, 0.745f, 0.122f}},
        {"cylinder_015_mesh.mesh", "Radiation.L", "basic", {QStringLiteral("GLTF_Black Radiation Sticker")},
         {0.453f, 0.534f, 0.114f}, {0.509f, 0.588f, 0.126f}},
        {"cylinder_013_mesh.mesh", "RadiationBG.L", "basic", {QStringLiteral("GLTF_Lime Green Circle")},
         {0.454f, 0.532f, 0.110f}, {0.511f, 0.590f, 0.124f}},
        {"sphere_024_mesh.mesh", "Shoulder.L", "basic", {bc}, {0.238f, 0.436f, -0.094f}, {0.567f, 0.775f, 0.093f}},
        {"forearmMesh_R_mesh.mesh", "ForearmMesh.R", "basic", {wp, bc, ig}, {-0.609f, 0.378f, -0.120f}, {-0.350f, 0.745f, 0.122f}},
        {"cylinder_007_mesh.mesh", "ArmHeart.R", "basic", {QStringLiteral("GLTF_Pink Heart")}, {-0.513f, 0.490f, 0.117f},
         {-0.475f, 0.523f, 0.124f}},
        {"cylinder_009_mesh.mesh", "Radiation.R", "basic", {QStringLiteral("GLTF_Black Radiation Sticker")},
         {-0.509f, 0.534f, 0.114f}, {-0.453f, 0.588f, 0.126f}},
        {"cylinder_008_mesh.mesh", "RadiationBG.R", "basic", {QStringLiteral("GLTF_Lime Green Circle")},
         {-0.511f, 0.532f, 0.110f}, {-0.454f, 0.590f, 0.124f}},
        {"sphere_027_mesh.mesh", "Shoulder.R", "basic", {bc}, {-0.567f, 0.436f, -0.094f}, {-0.238f, 0.775f, 0.093f}},
        {"sphere_026_mesh.mesh", "Arm Socket.L", "basic", {bc}, {0.281f, 0.562f, -0.118f}, {0.360f, 0.796f, 0.118f}},
        {"sphere_004_mesh.mesh", "Arm Socket.R", "basic", {bc}, {-0.360f, 0.562f, -0.118f}, {-0.281f, 0.796f, 0.118f}},
        {"sphere_010_mesh.mesh", "Belly", "basic", {QStringLiteral("GLTF_Green Translucent Plastic")},
         {-0.197f, 0.344f, 0.136f}, {0.197f, 0.738f, 0.335f}},
        {"cylinder_002_mesh.mesh", "Belly Gears", "basic", {QStringLiteral("GLTF_Inner Plastic")},
         {-0.158f, -0.173f, -0.030f}, {0.158f, 0.173f, 0.029f}},
        {"belly_Light_Source_mesh.mesh", "Belly Light Source", "basic",
         {QStringLiteral("Light Source"), QStringLiteral("Light Source Dimmer")}, {-0.138f, -0.152f, -0.019f},
         {0.138f, 0.152f, 0.019f}},
        {"body_mesh.mesh", "Body", "basic", {wp, bc, QStringLiteral("Heart Material")}, {-0.364f, 0.198f, -0.324f},
         {0.364f, 0.836f, 0.276f}},
        {"cube_006_mesh.mesh", "Heart", "basic", {QStringLiteral("GLTF_Black Absorb")}, {-0.045f, -0.040f, -0.016f},
         {0.045f, 0.030f, 0.016f}},
        {"neck_Ring_Bottom_mesh.mesh", "Neck Ring Bottom", "basic", {ig, bc}, {-0.213f, 0.778f, -0.215f},
         {0.213f, 0.849f, 0.213f}},
        {"torsoDecals_mesh.mesh", "TorsoDecals", "decal", {chibi}, {-0.364f, 0.243f, -0.323f}, {0.364f, 0.838f, 0.272f}},
    };
}

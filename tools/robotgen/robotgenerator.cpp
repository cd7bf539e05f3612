/*
 * Writes the complete robot into one folder: the scene, then the meshes, the texture maps and the
 * keyframe files. All of it comes from one loaded description, and each kind of output has its own
 * helper that turns the data into file content. The first failure ends the run with its message in
 * error, and files written before it stay on disk.
 */
#include "robotgenerator.h"

#include "keyframefilewriter.h"
#include "mappainter.h"
#include "meshfilewriter.h"
#include "robotmeshbuilder.h"
#include "scenewriter.h"

#include <QFile>
#include <QImageWriter>

RobotGenerator::RobotGenerator(const RobotDescription& description)
    : m_description(description)
{
}

bool RobotGenerator::generate(const QDir& folder, QString* error) const
{
    // The folders come first because opening a file for writing does not create them. Folders that
    // already exist are no failure.
    if (!folder.mkpath(QStringLiteral("meshes")) || !folder.mkpath(QStringLiteral("maps"))
        || !folder.mkpath(QStringLiteral("animations"))) {
        *error = QStringLiteral("cannot make the folders under %1").arg(folder.path());
        return false;
    }
    QFile scene(folder.filePath(QStringLiteral("Robot.qml")));
    if (!scene.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || scene.write(SceneWriter(m_description).scene().toUtf8()) < 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(scene.fileName(), scene.errorString());
        return false;
    }
    // Each step runs only if the one before succeeded, so a later step cannot overwrite the first
    // error.
    return writeMeshes(folder, error) && writeMaps(folder, error) && writeKeyframes(folder, error);
}

bool RobotGenerator::writeKeyframes(const QDir& folder, QString* error) const
{
    const ClipSampler sampler(m_description);
    for (const RobotClip& clip : m_description.clips) {
        // Walks the tracks rather than the groups: inline groups have no track and so get no file,
        // while held and borrowed tracks get one like the rest.
        for (const ClipTrack& track : clip.tracks) {
            const QString path = folder.filePath(clip.keyframeFile(track.target, track.property));
            if (!KeyframeFileWriter::write(path, track.property, sampler.keyframes(track), error))
                return false;
        }
    }
    return true;
}

bool RobotGenerator::writeMeshes(const QDir& folder, QString* error) const
{
    const RobotMeshBuilder builder(m_description);
    for (const RobotModel& model : m_description.models) {
        const QString path = folder.filePath(QStringLiteral("meshes/") + model.mesh);
        // The material names become the submesh names, so the pieces and the names must follow the
        // same slot order.
        if (!MeshFileWriter::write(path, model.layout, builder.pieces(model), model.materials, error))
            return false;
    }
    return true;
}

bool RobotGenerator::writeMaps(const QDir& folder, QString* error) const
{
    const MapPainter painter(m_description.atlas);
    for (const RobotTexture& texture : m_description.textures) {
        // A local copy, so that swapping in another recipe leaves the description unchanged.
        QJsonObject recipe = texture.recipe;
        // A copy is painted from its original's recipe, so the two files hold the same bytes.
        if (recipe.value(u"recipe").toString() == u"copy") {
            // Read before the loop replaces the recipe it comes from. The name is matched against
            // the source property of the textures, not their id.
            const QString original = recipe.value(u"of").toString();
            for (const RobotTexture& other : m_description.textures) {
                if (other.source == original)
                    recipe = other.recipe;
            }
        }
        QImageWriter writer(folder.filePath(QStringLiteral("maps/") + texture.file), "png");
        // The size is still this texture's own, even when the recipe was taken from another one.
        if (!writer.write(painter.paint(recipe, texture.size))) {
            *error = QStringLiteral("cannot write %1: %2").arg(writer.fileName(), writer.errorString());
            return false;
        }
    }
    return true;
}

#pragma once

#include "meshgeometry.h"

#include <QDir>
#include <QImage>
#include <QJsonObject>
#include <QString>

// The onboarding desk set from its description (desk.json): the scene component Desk_set.qml with its
// textures, materials, node tree and camera, one mesh file per model and the image maps, all painted and
// modelled here from the description's boxes and colours.
class DeskScene
{
public:
    explicit DeskScene(const QJsonObject& description);

    static bool generate(const QString& descriptionPath, const QDir& folder, QString* error);

    QString scene() const;
    // A model's geometry in scene space, fitted to its box.
    static MeshGeometry geometry(const QJsonObject& model);
    static QImage paint(const QJsonObject& image);

private:
    bool writeMeshes(const QJsonObject& node, const QDir& folder, QString* error) const;
    bool writeMaps(const QDir& folder, QString* error) const;
    void writeTexture(const QJsonObject& texture, QString& text) const;
    void writeMaterial(const QJsonObject& material, QString& text) const;
    void writeNode(const QJsonObject& node, int depth, QString& text) const;
    void writeModel(const QJsonObject& model, int depth, QString& text) const;
    void writeCamera(const QJsonObject& camera, int depth, QString& text) const;

    QJsonObject m_description;
};

/*
 * Collects what the visible models in a set of scene trees need and releases it in small steps.
 * build hides the models and fills three lists, which one cursor then treats as a single queue
 * laid end to end; repeated handOver calls advance it. Textures and meshes come before the models,
 * so a model is shown again only after the cursor has passed all of them. Queued textures and
 * models are held by guarded pointers, so one destroyed while waiting becomes a null entry.
 */
#include "onboardingscenequeue.h"

#include <QJSEngine>
#include <QMetaProperty>
#include <QQmlListReference>
#include <QSet>

namespace {

// Looks only at properties the object's class declares; dynamic properties are not found. Objects
// are recognised by such names, not by their C++ type.
bool hasProperty(const QObject* object, const char* name)
{
    return object->metaObject()->indexOfProperty(name) >= 0;
}

bool isTexture(const QObject* object)
{
    // Null is accepted because schedule passes in whatever a material's property yields, which is
    // often not an object.
    return object && hasProperty(object, "generateMipmaps") && hasProperty(object, "source");
}

bool isModel(const QObject* object)
{
    return hasProperty(object, "materials") && hasProperty(object, "source");
}

} // namespace

// Working state of one build. The sets stop an object or a material from being examined twice,
// while the lists keep the order of discovery that becomes the queue order.
struct OnboardingSceneQueue::Found
{
    QSet<const QObject*> seen;
    QSet<const QObject*> materials;
    QList<QObject*> textures;
    QList<QUrl> meshes;
    QList<QObject*> models;
};

OnboardingSceneQueue::OnboardingSceneQueue(QObject* parent)
    : QObject(parent)
{
}

QQmlListProperty<QObject> OnboardingSceneQueue::textures()
{
    return QQmlListProperty<QObject>(this, &m_textures);
}

QList<QUrl> OnboardingSceneQueue::meshes() const
{
    return m_meshes;
}

QObject* OnboardingSceneQueue::loader() const
{
    return m_loader;
}

void OnboardingSceneQueue::setLoader(QObject* loader)
{
    if (m_loader == loader)
        return;
    m_loader = loader;
    // Textures handed over before the loader was set are passed on now, so the two may arrive in
    // either order.
    for (QObject* texture : std::as_const(m_textures))
        appendToLoader(texture);
    emit loaderChanged();
}

int OnboardingSceneQueue::length() const
{
    // Entries whose object has been destroyed still count, which keeps the cursor's positions
    // valid.
    return int(m_textureQueue.size() + m_meshQueue.size() + m_modelQueue.size());
}

int OnboardingSceneQueue::cursor() const
{
    return m_cursor;
}

QStringList OnboardingSceneQueue::kinds() const
{
    QStringList kinds;
    kinds.fill(QStringLiteral("texture"), m_textureQueue.size());
    kinds << QStringList(m_meshQueue.size(), QStringLiteral("mesh"))
          << QStringList(m_modelQueue.size(), QStringLiteral("model"));
    return kinds;
}

void OnboardingSceneQueue::build(const QVariantList& roots, const QJSValue& resolveMesh)
{
    Found found;
    for (const QVariant& root : roots)
        visit(root.value<QObject*>(), found, resolveMesh);
    m_textureQueue = QList<QPointer<QObject>>(found.textures.cbegin(), found.textures.cend());
    m_meshQueue = found.meshes;
    m_modelQueue = QList<QPointer<QObject>>(found.models.cbegin(), found.models.cend());
    m_cursor = 0;
    m_textures.clear();
    m_meshes.clear();
    emit lengthChanged();
    emit handedOver();
}

void OnboardingSceneQueue::visit(QObject* object, Found& found, const QJSValue& resolveMesh) const
{
    // Also ends the walk for a root that holds no object, and for an object reached by a second
    // path.
    if (!object || found.seen.contains(object))
        return;
    found.seen.insert(object);
    // A texture met in the tree is not queued here; it gets in only through a material of a
    // visible model.
    if (isTexture(object))
        return;
    if (isModel(object))
        schedule(object, found, resolveMesh);
    // An object without a `data` list gives an invalid reference, which ends this branch.
    const QQmlListReference data(object, "data");
    for (qsizetype i = 0; data.isValid() && i < data.count(); ++i)
        visit(data.at(i), found, resolveMesh);
}

// A model hidden before stays hidden and brings nothing.
void OnboardingSceneQueue::schedule(QObject* model, Found& found, const QJSValue& resolveMesh) const
{
    // Read before the next line overwrites it.
    const bool wasVisible = model->property("visible").toBool();
    model->setProperty("visible", false);
    if (!wasVisible)
        return;
    const QQmlListReference materials(model, "materials");
    for (qsizetype i = 0; materials.isValid() && i < materials.count(); ++i) {
        const QObject* material = materials.at(i);
        if (!material || found.materials.contains(material))
            continue;
        found.materials.insert(material);
        const QMetaObject* meta = material->metaObject();
        for (int p = 0; p < meta->propertyCount(); ++p) {
            // Every property of the material is tried, so no list of texture property names is
            // needed. A value that is no object converts to null and is rejected.
            QObject* texture = meta->property(p).read(material).value<QObject*>();
            if (isTexture(texture) && !texture->property("source").toUrl().isEmpty()
                && !found.textures.contains(texture))
                found.textures.append(texture);
        }
    }
    found.models.append(model);
    QJSValue resolver = resolveMesh;
    QJSEngine* engine = qjsEngine(this);
    // Without a callable resolver, or when this object belongs to no engine, the model's own
    // source is used as it stands.
    const QUrl mesh = resolver.isCallable() && engine
                          ? QUrl(resolver.call({engine->toScriptValue(model)}).toString())
                          : model->property("source").toUrl();
    if (!mesh.isEmpty() && !found.meshes.contains(mesh))
        found.meshes.append(mesh);
}

// With 2 textures, 1 mesh and 3 models the length is 6: position 2 is mesh 2 - 2 = 0, and position
// 4 is model 4 - 2 - 1 = 1. From cursor 4 a count of 10 stops at 6, and a negative count moves
// nothing.
void OnboardingSceneQueue::handOver(int count)
{
    const int end = qMin(length(), m_cursor + qMax(0, count));
    for (; m_cursor < end; ++m_cursor) {
        const qsizetype textures = m_textureQueue.size();
        const qsizetype meshes = m_meshQueue.size();
        if (m_cursor < textures) {
            // A texture destroyed since build is skipped, but its position is still used up.
            if (QObject* texture = m_textureQueue.at(m_cursor)) {
                m_textures.append(texture);
                appendToLoader(texture);
            }
        } else if (m_cursor < textures + meshes) {
            m_meshes.append(m_meshQueue.at(m_cursor - textures));
        } else if (QObject* model = m_modelQueue.at(m_cursor - textures - meshes)) {
            model->setProperty("visible", true);
        }
    }
    emit handedOver();
}

// Once: a retry hands over the textures of the same trees again. The loader drops a texture as it is
// destroyed.
void OnboardingSceneQueue::appendToLoader(QObject* texture) const
{
    // With no loader set the reference is invalid and cannot append, so the texture stays listed
    // in m_textures only, until setLoader passes it on.
    QQmlListReference textures(m_loader, "textures");
    if (!textures.canAppend())
        return;
    for (qsizetype i = 0; i < textures.count(); ++i) {
        if (textures.at(i) == texture)
            return;
    }
    textures.append(texture);
}

// The loader's own list is left alone: textures appended to it stay there.
void OnboardingSceneQueue::clear()
{
    m_textureQueue.clear();
    m_meshQueue.clear();
    m_modelQueue.clear();
    m_cursor = 0;
    m_textures.clear();
    m_meshes.clear();
    emit lengthChanged();
    emit handedOver();
}

#pragma once

#include <QJSValue>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The onboarding scene's preparation queue: the textures, mesh sources and models found in the built
// scene trees, each once, handed over in queue order. Textures and meshes handed over so far are listed
// for the renderer's resource loader, and each texture is appended to `loader`'s textures as it is handed
// over; a model handed over is shown again.
class OnboardingSceneQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQmlListProperty<QObject> textures READ textures NOTIFY handedOver FINAL)
    Q_PROPERTY(QList<QUrl> meshes READ meshes NOTIFY handedOver FINAL)
    // A Quick 3D ResourceLoader. Its list grows by appending only: a list assigned anew is cleared first,
    // and Qt Quick 3D's clear prints a warning for every texture it held.
    Q_PROPERTY(QObject* loader READ loader WRITE setLoader NOTIFY loaderChanged FINAL)
    Q_PROPERTY(int length READ length NOTIFY lengthChanged FINAL)
    Q_PROPERTY(int cursor READ cursor NOTIFY handedOver FINAL)
    // The kinds in queue order ("texture", "mesh", "model").
    Q_PROPERTY(QStringList kinds READ kinds NOTIFY lengthChanged FINAL)

public:
    explicit OnboardingSceneQueue(QObject* parent = nullptr);

    QQmlListProperty<QObject> textures();
    QList<QUrl> meshes() const;
    QObject* loader() const;
    void setLoader(QObject* loader);
    int length() const;
    int cursor() const;
    QStringList kinds() const;

    // Walks the trees depth first, each object before its `data` entries, and hides every model. A model
    // that was visible is queued with the textures of its materials and its mesh, resolveMesh(model) when
    // that is a function, else its source. The queue is the textures, then the meshes, then the models.
    Q_INVOKABLE void build(const QVariantList& roots, const QJSValue& resolveMesh);
    // Hands over the next `count` entries, or as many as are left.
    Q_INVOKABLE void handOver(int count);
    // Forgets the queue and what was handed over; hidden models stay hidden.
    Q_INVOKABLE void clear();

signals:
    void handedOver();
    void lengthChanged();
    void loaderChanged();

private:
    struct Found;
    void visit(QObject* object, Found& found, const QJSValue& resolveMesh) const;
    void schedule(QObject* model, Found& found, const QJSValue& resolveMesh) const;
    void appendToLoader(QObject* texture) const;

    QList<QPointer<QObject>> m_textureQueue;
    QList<QUrl> m_meshQueue;
    QList<QPointer<QObject>> m_modelQueue;
    int m_cursor = 0;
    QList<QObject*> m_textures;
    QList<QUrl> m_meshes;
    QPointer<QObject> m_loader;
};

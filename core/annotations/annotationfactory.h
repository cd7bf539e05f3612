#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Annotation;
class QJSEngine;
class QQmlEngine;

// The process-wide registry from annotation type string to a creator of that type.
class AnnotationFactory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // Returns a new annotation with no parent; the caller owns it.
    using Creator = std::function<Annotation*()>;

    static AnnotationFactory* instance();
    // The UI singleton's factory: the process-wide instance, which the UI engine never owns.
    static AnnotationFactory* create(QQmlEngine* qmlEngine, QJSEngine* jsEngine);
    // Registers every annotation type of the program.
    static void initialize();

    // False, with a warning, for an empty or already registered type; the earlier one stays.
    bool registerAnnotationType(const QString& type, const Creator& creator);
    // Null, with a warning, for a type that is not registered.
    Annotation* createAnnotation(const QString& type) const;
    QStringList registeredTypes() const;

    Q_INVOKABLE QStringList getRegisteredTypes() const;
    // The tool metadata of a type, from a temporary annotation with the type's defaults.
    Q_INVOKABLE QVariantMap getProperties(const QString& type) const;

private:
    AnnotationFactory() = default;

    static AnnotationFactory* s_instance;
    QHash<QString, Creator> m_creators;
};

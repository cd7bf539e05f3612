#include "annotationfactory.h"

#include "annotation.h"
#include "arrowannotation.h"
#include "counterannotation.h"
#include "ellipseannotation.h"
#include "highlighterannotation.h"
#include "lineannotation.h"
#include "mediaannotation.h"
#include "penannotation.h"
#include "rectangleannotation.h"
#include "redactannotation.h"
#include "spotlightannotation.h"
#include "stickynoteannotation.h"
#include "textannotation.h"

#include <QDebug>
#include <QQmlEngine>

#include <initializer_list>
#include <memory>

AnnotationFactory* AnnotationFactory::s_instance = nullptr;

namespace {

// Every annotation type of the program, in registration order. A new type adds its class's
// registerType here.
const std::initializer_list<void (*)()> kTypeRegistrations = {
    &ArrowAnnotation::registerType,
    &LineAnnotation::registerType,
    &RectangleAnnotation::registerType,
    &EllipseAnnotation::registerType,
    &TextAnnotation::registerType,
    &SpotlightAnnotation::registerType,
    &RedactAnnotation::registerType,
    &MediaAnnotation::registerType,
    &CounterAnnotation::registerType,
    &PenAnnotation::registerType,
    &HighlighterAnnotation::registerType,
    &StickyNoteAnnotation::registerType,
};

} // namespace

AnnotationFactory* AnnotationFactory::instance()
{
    if (!s_instance)
        s_instance = new AnnotationFactory();
    return s_instance;
}

AnnotationFactory* AnnotationFactory::create(QQmlEngine*, QJSEngine*)
{
    AnnotationFactory* factory = instance();
    QJSEngine::setObjectOwnership(factory, QJSEngine::CppOwnership);
    return factory;
}

void AnnotationFactory::initialize()
{
    AnnotationFactory* factory = instance();
    for (const auto registerType : kTypeRegistrations)
        registerType();
    qDebug() << "AnnotationFactory initialized with" << factory->m_creators.size() << "types";
}

bool AnnotationFactory::registerAnnotationType(const QString& type, const Creator& creator)
{
    if (type.isEmpty()) {
        qWarning() << "Cannot register annotation with empty type string";
        return false;
    }
    if (m_creators.contains(type)) {
        qWarning() << "Annotation type" << type << "is already registered";
        return false;
    }
    m_creators.insert(type, creator);
    qDebug() << "Registered annotation type:" << type;
    return true;
}

Annotation* AnnotationFactory::createAnnotation(const QString& type) const
{
    const auto it = m_creators.constFind(type);
    if (it == m_creators.constEnd()) {
        qWarning() << "Unknown annotation type:" << type;
        return nullptr;
    }
    return (*it)();
}

QStringList AnnotationFactory::registeredTypes() const
{
    return m_creators.keys();
}

QStringList AnnotationFactory::getRegisteredTypes() const
{
    return registeredTypes();
}

QVariantMap AnnotationFactory::getProperties(const QString& type) const
{
    if (!m_creators.contains(type)) {
        qWarning() << "Cannot get properties for unregistered type:" << type;
        return {};
    }
    const std::unique_ptr<Annotation> temporary(createAnnotation(type));
    if (!temporary) {
        qWarning() << "Failed to create temporary annotation for properties:" << type;
        return {};
    }
    return temporary->properties();
}

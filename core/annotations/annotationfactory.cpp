/*
 * Maps type strings to functions that make an annotation of that type. initialize() fills the map
 * of the one shared instance and has to run before createAnnotation() or getProperties() can find
 * the built-in types. C++ code reaches the instance through instance(), and the QML engine through
 * create(), which returns the same object.
 */
#include "annotationfactory.h"

#include "annotation.h"
#include "arrowannotation.h"
#include "counterannotation.h"
#include "editortypes.h"
#include "ellipseannotation.h"
#include "highlighterannotation.h"
#include "lineannotation.h"
#include "logger.h"
#include "mediaannotation.h"
#include "penannotation.h"
#include "rectangleannotation.h"
#include "redactannotation.h"
#include "spotlightannotation.h"
#include "stickynoteannotation.h"
#include "textannotation.h"

#include <QList>
#include <QPair>
#include <QQmlEngine>

#include <memory>

AnnotationFactory* AnnotationFactory::s_instance = nullptr;

namespace {

const QString kCategory = QStringLiteral("AnnotationFactory");

// Each instantiation is a plain function that fits the Creator signature, so a type needs only a
// constructor callable without arguments.
template<typename T>
Annotation* make()
{
    return new T;
}

// Every annotation type of the program, in registration order. A new type adds its row here.
QList<QPair<QString, AnnotationFactory::Creator>> annotationTypes()
{
    // The key is the text by which a type is later looked up; ArrowAnnotation, for one, returns
    // the same EditorTypes text from type().
    return {
        {EditorTypes::arrowType(), &make<ArrowAnnotation>},
        {EditorTypes::lineType(), &make<LineAnnotation>},
        {EditorTypes::rectangleType(), &make<RectangleAnnotation>},
        {EditorTypes::ellipseType(), &make<EllipseAnnotation>},
        {EditorTypes::textType(), &make<TextAnnotation>},
        {EditorTypes::spotlightType(), &make<SpotlightAnnotation>},
        {EditorTypes::redactType(), &make<RedactAnnotation>},
        {EditorTypes::mediaType(), &make<MediaAnnotation>},
        {EditorTypes::counterType(), &make<CounterAnnotation>},
        {EditorTypes::penType(), &make<PenAnnotation>},
        {EditorTypes::highlightType(), &make<HighlighterAnnotation>},
        {EditorTypes::stickyNoteType(), &make<StickyNoteAnnotation>},
    };
}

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
    // The engine would otherwise take ownership of the singleton and delete it with itself,
    // leaving s_instance dangling for C++ callers.
    QJSEngine::setObjectOwnership(factory, QJSEngine::CppOwnership);
    return factory;
}

void AnnotationFactory::initialize()
{
    AnnotationFactory* factory = instance();
    // Running this again changes nothing: each type is refused as already registered, with a
    // warning.
    for (const auto& [type, creator] : annotationTypes())
        factory->registerAnnotationType(type, creator);
    KLOG_INFO(kCategory, QStringLiteral("Initialized with %1 types").arg(factory->m_creators.size()));
}

bool AnnotationFactory::registerAnnotationType(const QString& type, const Creator& creator)
{
    if (type.isEmpty()) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot register annotation with empty type string"));
        return false;
    }
    // QHash::insert would replace the earlier creator, so the check has to come first.
    if (m_creators.contains(type)) {
        KLOG_WARN(kCategory, QStringLiteral("Annotation type %1 is already registered").arg(Logger::quoted(type)));
        return false;
    }
    m_creators.insert(type, creator);
    KLOG_DEBUG(kCategory, QStringLiteral("Registered annotation type: %1").arg(type));
    return true;
}

Annotation* AnnotationFactory::createAnnotation(const QString& type) const
{
    const auto it = m_creators.constFind(type);
    if (it == m_creators.constEnd()) {
        KLOG_WARN(kCategory, QStringLiteral("Unknown annotation type: %1").arg(Logger::quoted(type)));
        return nullptr;
    }
    return (*it)();
}

QStringList AnnotationFactory::registeredTypes() const
{
    // QHash keeps no order, so the list does not follow the order of registration.
    return m_creators.keys();
}

QStringList AnnotationFactory::getRegisteredTypes() const
{
    // The invokable name for QML, since registeredTypes() itself is not invokable.
    return registeredTypes();
}

QVariantMap AnnotationFactory::getProperties(const QString& type) const
{
    if (!m_creators.contains(type)) {
        KLOG_WARN(kCategory, QStringLiteral("Cannot get properties for unregistered type: %1")
                                 .arg(Logger::quoted(type)));
        return {};
    }
    // The annotation has no parent to delete it, so the unique_ptr does, after properties() has
    // returned its map by value.
    const std::unique_ptr<Annotation> temporary(createAnnotation(type));
    // A registered type can still end here, because a creator is any function and may return null.
    if (!temporary) {
        KLOG_WARN(kCategory, QStringLiteral("Failed to create temporary annotation for properties: %1")
                                 .arg(Logger::quoted(type)));
        return {};
    }
    return temporary->properties();
}

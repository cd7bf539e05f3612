#pragma once

#include "rivdocument.h"
#include "rivpropertyindex.h"

#include <QByteArrayView>
#include <QList>

#include <memory>

namespace riv {

class File;
class RenderImage;

// An artboard a view model can hand to a nested artboard node: one artboard of a file.
struct BindableArtboard
{
    std::shared_ptr<const File> file;
    qint32 artboard = -1;
};

// The live values of one view model: a copy of one of the file's instances, shared by whoever binds it. It holds
// no pointer to the artboards or machines bound to it; they read it when they advance. Paths name a property, or
// properties through nested view models joined by "/"; what reads a path often resolves it once and reads through
// the resolved path, which takes no name lookup and stays valid for every instance of the same view model.
class ViewModelInstance
{
public:
    // A copy of that instance of the view model; -1 gives every property its kind's empty value.
    ViewModelInstance(std::shared_ptr<const File> file, qint32 viewModel, qint32 instance);

    const ViewModel &viewModel() const;
    // The view model's index in the file.
    qint32 viewModelIndex() const { return m_viewModel; }
    const std::shared_ptr<const File> &file() const { return m_file; }
    const QByteArray &name() const { return m_name; }

    // The steps to the property the path names, or nothing.
    std::optional<PropertyPath> resolve(QByteArrayView path) const;

    // The property the path names, or null.
    const Property *property(QByteArrayView path) const;
    const Property *property(const PropertyPath &path) const;
    // The value of a number, boolean, string, colour or enum property (the enum as its index), or null.
    const Value *value(QByteArrayView path) const;
    const Value *value(const PropertyPath &path) const;
    // Sets a number, boolean, string, colour or enum property to a value of its kind; refuses an enum index past
    // the enum's values.
    bool set(QByteArrayView path, const Value &value);
    bool setEnumValue(QByteArrayView path, QByteArrayView name);

    bool fireTrigger(QByteArrayView path);
    // How often the trigger was fired; 0 for a path that names no trigger.
    quint32 triggerCount(QByteArrayView path) const;
    quint32 triggerCount(const PropertyPath &path) const;

    std::shared_ptr<ViewModelInstance> nested(QByteArrayView path) const;
    // Points a nested view-model property at another instance of its view model.
    bool setNested(QByteArrayView path, std::shared_ptr<ViewModelInstance> instance);

    qsizetype listSize(QByteArrayView path) const;
    std::shared_ptr<ViewModelInstance> listItem(QByteArrayView path, qsizetype index) const;
    bool removeListItem(QByteArrayView path, qsizetype index);
    bool swapListItems(QByteArrayView path, qsizetype first, qsizetype second);

    std::shared_ptr<RenderImage> image(QByteArrayView path) const;
    std::shared_ptr<RenderImage> image(const PropertyPath &path) const;
    bool setImage(QByteArrayView path, std::shared_ptr<RenderImage> image);
    // The artboard an artboard property holds, or one with no file.
    BindableArtboard artboard(QByteArrayView path) const;
    BindableArtboard artboard(const PropertyPath &path) const;
    bool setArtboard(QByteArrayView path, BindableArtboard artboard);

    // Counts the changes of this instance's own properties: a write, a firing, another nested instance, a list
    // edit, an image or an artboard. A change made through a path counts in the instance holding the property.
    quint64 revision() const { return m_revision; }
    // By the property's index in the view model, for callers that found it once: the revision of its last change
    // (0 for none), its value as value() gives it, and its firings as triggerCount() gives them.
    quint64 revisionAt(qsizetype property) const;
    const Value *valueAt(qsizetype property) const;
    quint32 triggerCountAt(qsizetype property) const;

private:
    struct Slot
    {
        Value value;
        quint32 fired = 0;
        std::shared_ptr<ViewModelInstance> nested;
        QList<std::shared_ptr<ViewModelInstance>> items;
        std::shared_ptr<RenderImage> image;
        BindableArtboard artboard;
        quint64 revision = 0;
    };

    // The instance holding the property the resolved path names, with the property's index there; null for none.
    const ViewModelInstance *holder(const PropertyPath &path, qint32 *index) const;
    // The slot the path names when its property is of that kind, or null.
    const Slot *slot(const PropertyPath &path, PropertyKind kind) const;
    const Slot *slot(QByteArrayView path, PropertyKind kind) const;
    // The same slot, counted as changed in the instance holding it.
    Slot *changing(QByteArrayView path, PropertyKind kind);

    std::shared_ptr<const File> m_file;
    qint32 m_viewModel;
    QByteArray m_name;
    QList<Slot> m_slots; // one per property
    quint64 m_revision = 0;
};

} // namespace riv

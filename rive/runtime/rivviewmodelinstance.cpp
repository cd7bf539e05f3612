/*
 * Holds the live values of one view model: the constructor copies a stored instance, or defaults,
 * into one slot per property, and builds nested instances and list items as instances of their
 * own. Reads resolve a path, walk the nested instances to the one that holds the property and
 * return its slot if the kind matches. Writes take the same route through changing(), which also
 * stamps the slot with a new revision. Setters that can refuse their input do so before that call,
 * so a refused change leaves the revisions alone.
 */
#include "rivviewmodelinstance.h"

#include "rivfile.h"

#include <utility>

namespace riv {

namespace {

// Depends on PropertyKind declaring the kinds that are held as a plain Value up to and including
// Enum.
bool isScalar(PropertyKind kind)
{
    return kind <= PropertyKind::Enum;
}

} // namespace

// The view model index must be valid; a negative instance means that no stored one is copied and
// the properties start from defaults.
ViewModelInstance::ViewModelInstance(std::shared_ptr<const File> file, qint32 viewModel, qint32 instance)
    : m_file(std::move(file))
    , m_viewModel(viewModel)
{
    // Reads through m_file because file has been moved from and is empty by now.
    const Document &document = m_file->document();
    const ViewModel &definition = document.viewModels.at(viewModel);
    const Instance *source = instance >= 0 ? &definition.instances.at(instance) : nullptr;
    if (source)
        m_name = source->name;
    m_slots.reserve(definition.properties.size());
    // Slots are appended in property order, so slot p belongs to property p. The steps of a path
    // and the methods that take an index depend on this.
    for (qsizetype p = 0; p < definition.properties.size(); ++p) {
        const Property &property = definition.properties.at(p);
        Slot slot;
        slot.value = source ? source->values.at(p) : Value{ .kind = property.kind };
        // Without a stored instance an enum starts at its first value.
        if (!source && property.kind == PropertyKind::Enum)
            slot.value.index = 0;
        // Nested instances and list items refer only to earlier view models, so the copying ends; only these two
        // kinds have a view model as their reference.
        if (property.kind == PropertyKind::ViewModel)
            slot.nested = std::make_shared<ViewModelInstance>(m_file, property.reference, slot.value.index);
        if (property.kind == PropertyKind::List) {
            slot.items.reserve(slot.value.items.size());
            for (qint32 item : slot.value.items)
                slot.items.append(std::make_shared<ViewModelInstance>(m_file, property.reference, item));
        }
        if (property.kind == PropertyKind::Image)
            slot.image = m_file->image(slot.value.index);
        if (property.kind == PropertyKind::Artboard && slot.value.index >= 0)
            slot.artboard = BindableArtboard{ m_file, slot.value.index };
        m_slots.append(std::move(slot));
    }
}

const ViewModel &ViewModelInstance::viewModel() const
{
    return m_file->document().viewModels.at(m_viewModel);
}

std::optional<PropertyPath> ViewModelInstance::resolve(QByteArrayView path) const
{
    return m_file->properties().locate(m_viewModel, path);
}

const ViewModelInstance *ViewModelInstance::holder(const PropertyPath &path, qint32 *index) const
{
    // A path resolved in another view model is refused, because its steps are positions in that
    // model's properties and would pick unrelated slots here.
    if (path.viewModel != m_viewModel || path.steps.isEmpty())
        return nullptr;
    // A nested instance is always one of its property's view model, which the path's next step was found in.
    const ViewModelInstance *instance = this;
    // Follows all steps but the last, which is the position in the instance reached. Steps 2, 0 go
    // into the instance nested in slot 2 and give index 0 there; a single step stays in this
    // instance.
    for (qsizetype i = 0; i + 1 < path.steps.size(); ++i) {
        instance = instance->m_slots.at(path.steps.at(i)).nested.get();
        if (!instance)
            return nullptr;
    }
    *index = path.steps.last();
    return instance;
}

const ViewModelInstance::Slot *ViewModelInstance::slot(const PropertyPath &path, PropertyKind kind) const
{
    qint32 index = -1;
    const ViewModelInstance *instance = holder(path, &index);
    // A wrong kind gives null just like a missing property, so the getters built on this need only
    // one test.
    if (!instance || instance->viewModel().properties.at(index).kind != kind)
        return nullptr;
    return &instance->m_slots.at(index);
}

const ViewModelInstance::Slot *ViewModelInstance::slot(QByteArrayView path, PropertyKind kind) const
{
    const std::optional<PropertyPath> resolved = resolve(path);
    return resolved ? slot(*resolved, kind) : nullptr;
}

ViewModelInstance::Slot *ViewModelInstance::changing(QByteArrayView path, PropertyKind kind)
{
    const std::optional<PropertyPath> resolved = resolve(path);
    qint32 index = -1;
    auto *instance = resolved ? const_cast<ViewModelInstance *>(holder(*resolved, &index)) : nullptr;
    if (!instance || instance->viewModel().properties.at(index).kind != kind)
        return nullptr;
    Slot &found = instance->m_slots[index];
    // The revision is raised before the caller writes, so call this only once the change is
    // certain. It counts in the instance that holds the property: a change inside a nested
    // instance leaves the outer slot's revision as it was.
    found.revision = ++instance->m_revision;
    return &found;
}

const Property *ViewModelInstance::property(QByteArrayView path) const
{
    const std::optional<PropertyPath> resolved = resolve(path);
    return resolved ? &m_file->properties().property(*resolved) : nullptr;
}

const Property *ViewModelInstance::property(const PropertyPath &path) const
{
    // Returns the definition without walking the nested instances, so it tells the kind but
    // reaches no value.
    return path.viewModel == m_viewModel && !path.steps.isEmpty() ? &m_file->properties().property(path) : nullptr;
}

const Value *ViewModelInstance::value(QByteArrayView path) const
{
    const std::optional<PropertyPath> resolved = resolve(path);
    return resolved ? value(*resolved) : nullptr;
}

const Value *ViewModelInstance::value(const PropertyPath &path) const
{
    const Property *found = property(path);
    if (!found || !isScalar(found->kind))
        return nullptr;
    const Slot *held = slot(path, found->kind);
    return held ? &held->value : nullptr;
}

bool ViewModelInstance::set(QByteArrayView path, const Value &value)
{
    const Property *found = property(path);
    if (!found || !isScalar(found->kind) || value.kind != found->kind)
        return false;
    if (found->kind == PropertyKind::Enum
        && (value.index < 0 || value.index >= m_file->document().enums.at(found->reference).values.size()))
        return false;
    // The result needs no null test: the path and kind were checked above, and nested instances
    // are never null because the constructor fills them and setNested() refuses null. Setting an
    // equal value still counts as a change.
    changing(path, found->kind)->value = value;
    return true;
}

bool ViewModelInstance::setEnumValue(QByteArrayView path, QByteArrayView name)
{
    const Property *found = property(path);
    if (!found || found->kind != PropertyKind::Enum)
        return false;
    // An unknown name gives -1, which set() then refuses. With the values red, green and blue,
    // "green" gives 1.
    const qsizetype index = m_file->document().enums.at(found->reference).values.indexOf(name);
    return set(path, Value{ .kind = PropertyKind::Enum, .index = qint32(index) });
}

bool ViewModelInstance::fireTrigger(QByteArrayView path)
{
    Slot *trigger = changing(path, PropertyKind::Trigger);
    // A count instead of a flag lets several readers each compare it with the number they last
    // saw, without resetting it for the others.
    if (trigger)
        ++trigger->fired;
    return trigger;
}

quint32 ViewModelInstance::triggerCount(QByteArrayView path) const
{
    const Slot *trigger = slot(path, PropertyKind::Trigger);
    // A path that leads to no trigger answers 0, the same as a trigger that has not fired.
    return trigger ? trigger->fired : 0;
}

quint32 ViewModelInstance::triggerCount(const PropertyPath &path) const
{
    const Slot *trigger = slot(path, PropertyKind::Trigger);
    return trigger ? trigger->fired : 0;
}

std::shared_ptr<ViewModelInstance> ViewModelInstance::nested(QByteArrayView path) const
{
    const Slot *found = slot(path, PropertyKind::ViewModel);
    return found ? found->nested : nullptr;
}

bool ViewModelInstance::setNested(QByteArrayView path, std::shared_ptr<ViewModelInstance> instance)
{
    const Property *found = property(path);
    // The instance must come from the same file and be of the property's view model, or paths
    // already resolved would point at wrong slots in it. As that model is an earlier one, an
    // instance also cannot end up inside itself.
    if (!found || found->kind != PropertyKind::ViewModel || !instance || instance->m_file != m_file
        || instance->m_viewModel != found->reference)
        return false;
    // Replaces the nested instance only; the slot's value keeps the index it was built from.
    changing(path, PropertyKind::ViewModel)->nested = std::move(instance);
    return true;
}

qsizetype ViewModelInstance::listSize(QByteArrayView path) const
{
    const Slot *list = slot(path, PropertyKind::List);
    return list ? list->items.size() : 0;
}

std::shared_ptr<ViewModelInstance> ViewModelInstance::listItem(QByteArrayView path, qsizetype index) const
{
    const Slot *list = slot(path, PropertyKind::List);
    return list && index >= 0 && index < list->items.size() ? list->items.at(index) : nullptr;
}

bool ViewModelInstance::removeListItem(QByteArrayView path, qsizetype index)
{
    const Slot *list = slot(path, PropertyKind::List);
    if (!list || index < 0 || index >= list->items.size())
        return false;
    // Later items move down by one. Anyone still holding the removed item's pointer keeps it
    // alive.
    changing(path, PropertyKind::List)->items.removeAt(index);
    return true;
}

bool ViewModelInstance::swapListItems(QByteArrayView path, qsizetype first, qsizetype second)
{
    const Slot *list = slot(path, PropertyKind::List);
    const auto inList = [list](qsizetype index) { return index >= 0 && index < list->items.size(); };
    // The null test must stay first, as inList reads through the pointer.
    if (!list || !inList(first) || !inList(second))
        return false;
    changing(path, PropertyKind::List)->items.swapItemsAt(first, second);
    return true;
}

std::shared_ptr<RenderImage> ViewModelInstance::image(QByteArrayView path) const
{
    const Slot *found = slot(path, PropertyKind::Image);
    return found ? found->image : nullptr;
}

std::shared_ptr<RenderImage> ViewModelInstance::image(const PropertyPath &path) const
{
    const Slot *found = slot(path, PropertyKind::Image);
    return found ? found->image : nullptr;
}

bool ViewModelInstance::setImage(QByteArrayView path, std::shared_ptr<RenderImage> image)
{
    // Goes straight to changing() because any image is accepted, null included, and a wrong path
    // or kind raises no revision.
    Slot *found = changing(path, PropertyKind::Image);
    if (found)
        found->image = std::move(image);
    return found;
}

BindableArtboard ViewModelInstance::artboard(QByteArrayView path) const
{
    const Slot *found = slot(path, PropertyKind::Artboard);
    return found ? found->artboard : BindableArtboard{};
}

BindableArtboard ViewModelInstance::artboard(const PropertyPath &path) const
{
    const Slot *found = slot(path, PropertyKind::Artboard);
    return found ? found->artboard : BindableArtboard{};
}

bool ViewModelInstance::setArtboard(QByteArrayView path, BindableArtboard artboard)
{
    // An artboard without a file is accepted and clears the property; otherwise the index is
    // checked against its own file, which may differ from this instance's.
    if (!slot(path, PropertyKind::Artboard)
        || (artboard.file && (artboard.artboard < 0 || artboard.artboard >= artboard.file->artboardCount())))
        return false;
    changing(path, PropertyKind::Artboard)->artboard = std::move(artboard);
    return true;
}

quint64 ViewModelInstance::revisionAt(qsizetype property) const
{
    // Looks at this instance's own slots by position and does not descend into nested ones. An
    // index out of range gives 0.
    return property >= 0 && property < m_slots.size() ? m_slots.at(property).revision : 0;
}

const Value *ViewModelInstance::valueAt(qsizetype property) const
{
    if (property < 0 || property >= m_slots.size() || !isScalar(viewModel().properties.at(property).kind))
        return nullptr;
    return &m_slots.at(property).value;
}

quint32 ViewModelInstance::triggerCountAt(qsizetype property) const
{
    // The range test comes first because the position is then used in both the definition and the
    // slots, which run in parallel.
    if (property < 0 || property >= m_slots.size() || viewModel().properties.at(property).kind != PropertyKind::Trigger)
        return 0;
    return m_slots.at(property).fired;
}

} // namespace riv

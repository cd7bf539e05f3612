/*
 * Owns one artboard instance and presents it in Qt types, with names and text converted to UTF-8
 * on the way in and back on the way out. Names, durations and the state graph are read from the
 * artboard's definition or from a short-lived timeline, while createAnimation() and
 * createStateMachine() hand new instances to the caller. Text runs, keys, focus moves and view
 * models are passed to the live instance. The artboard may be null: calls then do nothing or
 * return null, false, zero or an empty result.
 */
#include "riveartboard.h"

#include "rivartboardinstance.h"
#include "rivekeymap.h"
#include "rivestatemachine.h"
#include "rivfocusmanager.h"
#include "rivlinearanimationinstance.h"
#include "rivstatemachineinstance.h"

namespace {

// A state without an animation gets an empty label, so labels alone need not tell two states
// apart.
QString stateLabel(const riv::Artboard &artboard, const riv::State &state)
{
    const riv::LinearAnimation *animation = riv::StateMachineInstance::animationOf(artboard, state);
    return animation ? QString::fromUtf8(animation->name) : QString();
}

// Appends the enabled transitions leaving the state; those of an entry state also say where the entry leads.
void appendStateTransitions(const riv::Artboard &artboard, const riv::Layer &layer, qint32 state,
                            QVariantList *transitions, QString *entry)
{
    // A negative index stands for no state and adds nothing.
    if (state < 0)
        return;
    const riv::State &from = layer.states.at(state);
    const QString fromLabel = stateLabel(artboard, from);
    for (const riv::Transition &transition : layer.transitions) {
        if (transition.from != state || (transition.flags & riv::Transition::Disabled))
            continue;
        const QString to = stateLabel(artboard, layer.states.at(transition.to));
        transitions->append(QVariantMap{ { QStringLiteral("from"), fromLabel }, { QStringLiteral("to"), to } });
        // Each enabled transition out of the entry state overwrites the last, so the final one in
        // the layer's order names the entry.
        if (from.kind == riv::StateKind::Entry)
            *entry = to;
    }
}

} // namespace

RiveArtboard::RiveArtboard(std::unique_ptr<riv::ArtboardInstance> artboard, const QString &name, QObject *parent)
    : QObject(parent)
    , m_artboard(std::move(artboard))
    , m_name(name)
{
}

// QObject deletes children only in its own destructor, after this class's members are gone.
// Deleting them here first lets a child's destructor run while the artboard still exists. Only
// direct children are listed, because each of them deletes its own; a recursive list would hold
// pointers already freed.
RiveArtboard::~RiveArtboard()
{
    for (QObject *child : findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly))
        delete child;
    m_name.clear();
    m_artboard.reset();
}

double RiveArtboard::width() const
{
    return m_artboard ? double(m_artboard->width()) : 0.0;
}

double RiveArtboard::height() const
{
    return m_artboard ? double(m_artboard->height()) : 0.0;
}

// Zero is accepted. A default QSizeF is -1 x -1 and so leaves the size as it is.
void RiveArtboard::setSize(QSizeF size)
{
    // Written so that a NaN fails too.
    if (!m_artboard || !(size.width() >= 0 && size.height() >= 0))
        return;
    m_artboard->setWidth(float(size.width()));
    m_artboard->setHeight(float(size.height()));
}

// Goes back to the size in the definition, which setSize() does not touch.
void RiveArtboard::resetSize()
{
    if (!m_artboard)
        return;
    m_artboard->setWidth(m_artboard->definition().width);
    m_artboard->setHeight(m_artboard->definition().height);
}

QStringList RiveArtboard::stateMachineNames() const
{
    QStringList names;
    if (m_artboard) {
        for (const riv::StateMachine &machine : m_artboard->definition().stateMachines)
            names.append(QString::fromUtf8(machine.name));
    }
    return names;
}

QStringList RiveArtboard::animationNames() const
{
    QStringList names;
    if (m_artboard) {
        for (const riv::LinearAnimation &animation : m_artboard->definition().animations)
            names.append(QString::fromUtf8(animation.name));
    }
    return names;
}

// Makes a fresh instance just for a query, which the caller's unique_ptr frees afterwards. An
// empty name finds nothing here, whereas createAnimation() takes it to mean the first animation.
std::unique_ptr<riv::LinearAnimationInstance> RiveArtboard::temporaryTimeline(const QString &name) const
{
    if (!m_artboard || name.isEmpty())
        return nullptr;
    return m_artboard->animationAt(riv::indexNamed(m_artboard->definition().animations, name.toUtf8()));
}

double RiveArtboard::animationDuration(const QString &name) const
{
    const std::unique_ptr<riv::LinearAnimationInstance> animation = temporaryTimeline(name);
    return animation ? double(animation->durationSeconds()) : 0.0;
}

bool RiveArtboard::animationLoops(const QString &name) const
{
    const std::unique_ptr<riv::LinearAnimationInstance> animation = temporaryTimeline(name);
    // Ping-pong counts as looping too, since it does not end by itself; a name that finds no
    // animation gives false.
    return animation && (animation->loop() == riv::LoopMode::Loop || animation->loop() == riv::LoopMode::PingPong);
}

QVariantMap RiveArtboard::stateMachineGraph(const QString &name) const
{
    if (!m_artboard)
        return {};
    const riv::Artboard &artboard = m_artboard->definition();
    const QByteArray wanted = name.toUtf8();
    const riv::StateMachine *machine = nullptr;
    for (const riv::StateMachine &candidate : artboard.stateMachines) {
        // An empty name takes the first machine listed, while createStateMachine() asks the
        // artboard for its default one.
        if (name.isEmpty() || candidate.name == wanted) {
            machine = &candidate;
            break;
        }
    }
    if (!machine || machine->layers.isEmpty())
        return {};
    // Only the first layer is described; states and transitions of further layers do not appear in
    // the map.
    const riv::Layer &layer = machine->layers.first();
    QStringList states;
    // One label is added for each state, empty ones included, so a position in this list is the
    // state's index in the layer.
    for (const riv::State &state : layer.states)
        states.append(stateLabel(artboard, state));
    QVariantList transitions;
    QString entry;
    for (const riv::StateKind kind : { riv::StateKind::Entry, riv::StateKind::Any })
        appendStateTransitions(artboard, layer, riv::StateMachineInstance::firstStateOfKind(layer, kind), &transitions,
                               &entry);
    for (qsizetype i = 0; i < layer.states.size(); ++i)
        appendStateTransitions(artboard, layer, qint32(i), &transitions, &entry);
    return QVariantMap{ { QStringLiteral("entry"), entry },
                        { QStringLiteral("states"), states },
                        { QStringLiteral("transitions"), transitions } };
}

std::unique_ptr<riv::LinearAnimationInstance> RiveArtboard::createAnimation(const QString &name) const
{
    if (!m_artboard || m_artboard->animationCount() == 0)
        return nullptr;
    return name.isEmpty() ? m_artboard->animationAt(0) : m_artboard->animationNamed(name.toUtf8());
}

// The caller owns the returned wrapper, which takes over the machine instance. Null means that
// there is no artboard or no machine was found.
std::unique_ptr<RiveStateMachine> RiveArtboard::createStateMachine(const QString &name)
{
    if (!m_artboard)
        return nullptr;
    std::unique_ptr<riv::StateMachineInstance> machine =
        name.isEmpty() ? m_artboard->defaultStateMachine() : m_artboard->stateMachineNamed(name.toUtf8());
    return machine ? std::make_unique<RiveStateMachine>(std::move(machine)) : nullptr;
}

bool RiveArtboard::setTextRun(const QString &name, const QString &value)
{
    return setTextRunAtPath(name, value, QString());
}

// False means that nothing was changed: no artboard, an empty name or no such run at the path. An
// empty value is still written and leaves the run without text.
bool RiveArtboard::setTextRunAtPath(const QString &name, const QString &value, const QString &path)
{
    if (!m_artboard || name.isEmpty())
        return false;
    const std::optional<riv::TextRunReference> run = m_artboard->getTextRun(name.toUtf8(), path.toUtf8());
    if (!run)
        return false;
    run->setText(value.toUtf8());
    return true;
}

bool RiveArtboard::keyInput(int key, int modifiers, bool pressed, bool autoRepeat)
{
    riv::FocusManager *focus = m_artboard ? m_artboard->focusManager() : nullptr;
    const std::optional<int> mapped = rive_key_map::fromQtKey(key);
    // This tests whether a mapping exists, not its value. A key without one is reported as
    // unhandled and never reaches the focus manager.
    if (!focus || !mapped)
        return false;
    return focus->keyInput(*mapped, rive_key_map::fromQtModifiers(modifiers), pressed, autoRepeat);
}

bool RiveArtboard::textInput(const QString &text)
{
    riv::FocusManager *focus = m_artboard ? m_artboard->focusManager() : nullptr;
    return focus && !text.isEmpty() && focus->textInput(text.toUtf8());
}

// Takes a pointer to a FocusManager member function, so the six moves share one null check. As a
// template defined in this source file, it can only be instantiated by callers placed here.
template <typename Move>
bool RiveArtboard::moveFocus(Move move)
{
    riv::FocusManager *focus = m_artboard ? m_artboard->focusManager() : nullptr;
    return focus && (focus->*move)();
}

bool RiveArtboard::focusNext()
{
    return moveFocus(&riv::FocusManager::focusNext);
}

bool RiveArtboard::focusPrevious()
{
    return moveFocus(&riv::FocusManager::focusPrevious);
}

bool RiveArtboard::focusLeft()
{
    return moveFocus(&riv::FocusManager::focusLeft);
}

bool RiveArtboard::focusRight()
{
    return moveFocus(&riv::FocusManager::focusRight);
}

bool RiveArtboard::focusUp()
{
    return moveFocus(&riv::FocusManager::focusUp);
}

bool RiveArtboard::focusDown()
{
    return moveFocus(&riv::FocusManager::focusDown);
}

// A null instance is ignored, so passing one does not undo an earlier binding.
void RiveArtboard::bindViewModelInstance(std::shared_ptr<riv::ViewModelInstance> instance)
{
    if (m_artboard && instance)
        m_artboard->bindViewModelInstance(std::move(instance));
}

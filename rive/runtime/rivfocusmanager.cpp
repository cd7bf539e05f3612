/*
 * Holds the index of the focused node and passes keys and text for it to the registered state
 * machines. Cyclic moves go by position in the list taken at construction, while directional moves
 * compare world centres asked of the artboard at the time of the call. A directional move needs a
 * focused node to start from, so focusNext or focusPrevious has to come first; until then input is
 * refused too.
 */
#include "rivfocusmanager.h"

#include "rivartboardinstance.h"
#include "rivstatemachineinstance.h"

#include <QLineF>

#include <cmath>
#include <limits>

namespace riv {

FocusManager::FocusManager(ArtboardInstance *artboard) : m_artboard(artboard)
{
    const QList<Node> &nodes = artboard->definition().nodes;
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        if (nodes.at(i).focusable)
            m_focusable.append(qint32(i));
    }
}

bool FocusManager::focusNext()
{
    if (m_focusable.isEmpty())
        return false;
    // With no focus, indexOf gives -1 and the first node is taken. With three nodes, position 2
    // wraps to (2 + 1) % 3 = 0.
    const qsizetype at = m_focusable.indexOf(m_focused);
    m_focused = m_focusable.at(at < 0 ? 0 : (at + 1) % m_focusable.size());
    return true;
}

bool FocusManager::focusPrevious()
{
    if (m_focusable.isEmpty())
        return false;
    const qsizetype at = m_focusable.indexOf(m_focused);
    // Both no focus (-1) and the first position go to the last node.
    m_focused = m_focusable.at(at <= 0 ? m_focusable.size() - 1 : at - 1);
    return true;
}

bool FocusManager::focusLeft()
{
    return focusToward(QPointF(-1, 0));
}

bool FocusManager::focusRight()
{
    return focusToward(QPointF(1, 0));
}

bool FocusManager::focusUp()
{
    return focusToward(QPointF(0, -1));
}

bool FocusManager::focusDown()
{
    return focusToward(QPointF(0, 1));
}

bool FocusManager::focusToward(QPointF direction)
{
    if (m_focused < 0)
        return false;
    const QPointF from = m_artboard->worldCentre(m_focused);
    qint32 nearest = -1;
    qreal nearestDistance = std::numeric_limits<qreal>::infinity();
    for (const qint32 node : m_focusable) {
        const QPointF offset = m_artboard->worldCentre(node) - from;
        const qreal distance = std::hypot(offset.x(), offset.y());
        // A node with the same centre lies in no direction; unskipped, its zero distance would
        // pass the test below and win as nearest.
        if (node == m_focused || distance == 0)
            continue;
        // Within 45° when the part along the direction is at least cos 45° of the whole.
        const qreal along = QPointF::dotProduct(offset, direction);
        // Going right, an offset of (30, 20) has distance 36.1 and needs 25.5 along x, so it
        // qualifies; (20, 30) does not. The small tolerance keeps exact diagonals despite
        // rounding, and on equal distances the node declared first stays.
        if (along >= distance * M_SQRT1_2 - 1e-6 && distance < nearestDistance) {
            nearest = node;
            nearestDistance = distance;
        }
    }
    if (nearest < 0)
        return false;
    m_focused = nearest;
    return true;
}

bool FocusManager::keyInput(int key, int modifiers, bool pressed, bool autoRepeat)
{
    Q_UNUSED(autoRepeat) // a held key repeats its press
    if (m_focused < 0)
        return false;
    bool handled = false;
    // The call stands before the || so that each machine gets the key even after another has
    // handled it.
    for (StateMachineInstance *machine : m_machines)
        handled = machine->keyInput(m_focused, key, modifiers, pressed) || handled;
    return handled;
}

bool FocusManager::textInput(QByteArrayView utf8)
{
    if (m_focused < 0 || utf8.isEmpty())
        return false;
    bool handled = false;
    for (StateMachineInstance *machine : m_machines)
        handled = machine->textInput(m_focused, utf8) || handled;
    return handled;
}

void FocusManager::addStateMachine(StateMachineInstance *machine)
{
    m_machines.append(machine);
}

void FocusManager::removeStateMachine(StateMachineInstance *machine)
{
    // Machines are not owned: this only drops the pointer, and does nothing for one that was not
    // added.
    m_machines.removeOne(machine);
}

} // namespace riv

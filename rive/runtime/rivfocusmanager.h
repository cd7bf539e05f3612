#pragma once

#include <QByteArrayView>
#include <QList>
#include <QPointF>

namespace riv {

class ArtboardInstance;
class StateMachineInstance;

// Keyboard focus over an artboard's focusable nodes, in their declaration order. Keys and text go to the state
// machines running on the artboard, which hold the key bindings and text inputs of the focused node.
class FocusManager
{
public:
    // The artboard must outlive the manager; its focusable nodes are taken at construction.
    explicit FocusManager(ArtboardInstance *artboard);

    // The focused node, or -1.
    qint32 focused() const { return m_focused; }

    // Cycle through the focusable nodes; from no focus to the first or the last.
    bool focusNext();
    bool focusPrevious();
    // Move to the nearest focusable node whose centre lies within 45° of that direction from the focused one.
    bool focusLeft();
    bool focusRight();
    bool focusUp();
    bool focusDown();

    // Runtime key codes and modifier bits; answers whether a binding or text input of the focused node took it.
    bool keyInput(int key, int modifiers, bool pressed, bool autoRepeat);
    bool textInput(QByteArrayView utf8);

    void addStateMachine(StateMachineInstance *machine);
    void removeStateMachine(StateMachineInstance *machine);

private:
    bool focusToward(QPointF direction);

    ArtboardInstance *m_artboard;
    QList<qint32> m_focusable;
    QList<StateMachineInstance *> m_machines;
    qint32 m_focused = -1;
};

} // namespace riv

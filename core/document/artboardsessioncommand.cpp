#include "artboardsessioncommand.h"

#include "commandids.h"

#include <algorithm>

namespace {

bool isBackground(const QUndoCommand& edit)
{
    return edit.id() == CommandIds::BackgroundBounds;
}

}

ArtboardSessionCommand::ArtboardSessionCommand(QUndoCommand* edit, quint64 dragSessionId)
    : QUndoCommand(edit->text())
    , m_dragSessionId(dragSessionId)
{
    add(std::shared_ptr<QUndoCommand>(edit));
}

ArtboardSessionCommand::~ArtboardSessionCommand() = default;

// Every edit sets whole values, so both directions run in the same order. A crop change moves the
// background with its padding, and a background change derives the padding from the crop it finds, so
// the background's edits run after the crop's both ways.
void ArtboardSessionCommand::undo()
{
    for (const auto& edit : m_edits)
        edit->undo();
}

void ArtboardSessionCommand::redo()
{
    for (const auto& edit : m_edits)
        edit->redo();
}

int ArtboardSessionCommand::id() const
{
    return CommandIds::ArtboardSession;
}

bool ArtboardSessionCommand::mergeWith(const QUndoCommand* other)
{
    const auto* session = dynamic_cast<const ArtboardSessionCommand*>(other);
    if (!session || session->m_dragSessionId != m_dragSessionId)
        return false;
    for (const auto& edit : session->m_edits) {
        const auto held = std::find_if(m_edits.begin(), m_edits.end(), [&edit](const auto& mine) {
            return mine->id() != -1 && mine->id() == edit->id() && mine->mergeWith(edit.get());
        });
        if (held == m_edits.end())
            add(edit);
    }
    return true;
}

void ArtboardSessionCommand::add(const std::shared_ptr<QUndoCommand>& edit)
{
    if (isBackground(*edit)) {
        m_edits.push_back(edit);
        return;
    }
    const auto firstBackground = std::find_if(m_edits.begin(), m_edits.end(),
                                              [](const auto& held) { return isBackground(*held); });
    m_edits.insert(firstBackground, edit);
}

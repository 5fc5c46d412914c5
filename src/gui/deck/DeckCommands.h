#pragma once

namespace velmora {

#pragma once

class EditorContext;

// The commands for the standing committee: the deck on the desktop and the content check report.
class DeckCommands
{
public:
    explicit DeckCommands(EditorContext &editor) : m_editor(editor) {}

    void writeCheckReport();
    void buildCommitteeDeck();

private:
    EditorContext &m_editor;
};

} // namespace velmora

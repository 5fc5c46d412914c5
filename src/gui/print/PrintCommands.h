#pragma once

namespace velmora {

#pragma once

class EditorContext;

// Preview, printing and batch printing of the forms.
class PrintCommands
{
public:
    explicit PrintCommands(EditorContext &editor) : m_editor(editor) {}

    void previewForm();
    void printCurrentForm();
    void batchPrint();

private:
    EditorContext &m_editor;
    bool m_printWithoutDialog = false; // after a batch, printing goes straight to the printer
};

} // namespace velmora

#pragma once

#include <QString>

namespace velmora {

class EditorContext;
enum class WordDocumentKind;

// The Word documents of the form: the approval form, the submission report and the qualification
// review, written beside the form file and opened in the desktop's word processor.
class WordCommands
{
public:
    explicit WordCommands(EditorContext &editor) : m_editor(editor) {}

    void writeApprovalDocument();
    void writeSubmissionReport();
    void writeQualificationReview();
    // The last document made.
    QString documentPath() const { return m_documentPath; }

private:
    void makeWordDocument(WordDocumentKind kind);

    EditorContext &m_editor;
    QString m_documentPath;
};

} // namespace velmora

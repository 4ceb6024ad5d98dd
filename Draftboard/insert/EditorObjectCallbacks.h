#pragma once

#include "Slidework/objects/TGEquation.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/text/TGDynamicTextObjectProtocol.h"
#include "Slidework/text/TGTextEditingDelegate.h"

#include "Draftboard/insert/EditorDynamicTexts.h"

class SlideEditor;

// The editor's answers to the objects of the client slide, which have it as their delegate: the
// activity being edited, a change an object reports (a text whose editing ended brings the
// question-setup controls back), a request to edit an equation, the open text editor's
// selection and context menu, and the dynamic texts.
class EditorObjectCallbacks : public TGActiveActivityDelegate,
                              public TGScreenObjectChangeDelegate,
                              public TGEquationEditingDelegate,
                              public TGTextObjectSelectionDelegate,
                              public TGTextObjectContextMenuDelegate,
                              public TGDynamicTextObjectProtocol
{
public:
    explicit EditorObjectCallbacks(SlideEditor &editor);

    TGActivity *activeActivity() override;
    // Every change makes the thumbnail stale and is recorded; the end of a text's editing also
    // gives the control box back to the question setup and marks the slide modified.
    void screenObjectDidChange(TGScreenObject *object, TGScreenObjectChange code) override;
    // Formulary edits what it made; other equations get an alert.
    void equationRequestsEditing(TGEquation *equation) override;
    // The text strip shows the font of the selection's first character, or for an insertion
    // point of the text's last one; an empty text clears it.
    void textObjectDidSelectTextInRange(TGText *textObject, const TGTextRange &range) override;
    // The editor's menu offers "Create Link..." while the text holds something; emptying the
    // text takes the item (with its separator) and the text's links away.
    void textObjectTextViewContextMenu(TGText *textObject, QMenu *menu) override;
    static inline const QString CreateLinkTitle = QStringLiteral("Create Link...");

    QString categoryTextForCurrentSlideSetOrActivity() override;
    QString standardsTextForLocation(const QString &location) override;

private:
    SlideEditor &m_editor;
    EditorDynamicTexts m_dynamicTexts;
};

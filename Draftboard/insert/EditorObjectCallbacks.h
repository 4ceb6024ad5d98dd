#pragma once

#include "Slidework/objects/TGEquation.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/text/TGDynamicTextObjectProtocol.h"

#include "Draftboard/insert/EditorDynamicTexts.h"

class SlideEditor;

// The editor's answers to the objects of the client slide, which have it as their delegate: the
// activity being edited, a change an object reports (a text whose editing ended brings the
// question-setup controls back), a request to edit an equation, and the dynamic texts.
class EditorObjectCallbacks : public TGActiveActivityDelegate,
                              public TGScreenObjectChangeDelegate,
                              public TGEquationEditingDelegate,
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

    QString categoryTextForCurrentSlideSetOrActivity() override;
    QString standardsTextForLocation(const QString &location) override;

private:
    SlideEditor &m_editor;
    EditorDynamicTexts m_dynamicTexts;
};

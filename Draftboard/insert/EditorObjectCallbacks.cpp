/*
 * Answers what the slide's objects ask of the editor: which activity is active, what follows a
 * change, how an equation is edited, and which font and menu entry fit a text. Callbacks that need
 * the slide controller fetch it on each call and cope with its absence. A text's selection and its
 * context menu both turn on ownTextLength, which treats a placeholder as empty. Dynamic-text
 * questions pass straight to the EditorDynamicTexts member, while equation and link requests go to
 * a CanvasInsertion made for that one call.
 */
#include "Draftboard/insert/EditorObjectCallbacks.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/insert/CanvasInsertion.h"
#include "Draftboard/panels/ColorPanel.h"
#include "Draftboard/panels/FontController.h"
#include "Draftboard/panels/TextController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Platform/TGModal.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGRTFFormat.h"

#include <QAction>
#include <QMenu>
#include <QTextCharFormat>

#include <algorithm>

namespace {

// A text showing its placeholder holds nothing of its own.
int ownTextLength(const TGText &text)
{
    // Zero stands for a missing document as well as for a placeholder, so callers must rule it out
    // before they use length - 1 as an index.
    const QTextDocument *own = text.customText();
    return own && text.containsUserData() ? Toolbelt::textLength(*own) : 0;
}

} // namespace

EditorObjectCallbacks::EditorObjectCallbacks(SlideEditor &editor)
    : m_editor(editor)
{
}

TGActivity *EditorObjectCallbacks::activeActivity()
{
    SlideController *controller = SlideController::existingInstance();
    return controller ? controller->clientActivity() : nullptr;
}

void EditorObjectCallbacks::screenObjectDidChange(TGScreenObject *object, TGScreenObjectChange code)
{
    SlideController *controller = SlideController::existingInstance();
    // The cast gives null for an object that is not a text, so such an object can report the same
    // code without touching the control box.
    if (code == TGScreenObjectTextEditingDidEndChange && dynamic_cast<TGText *>(object) && controller) {
        LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
        constexpr bool showTextControls = false;
        // Full screen has a control box of its own. Both branches take the same two steps: text
        // controls off, then the setup of the question in focus.
        if (controller->isFullScreen()) {
            SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
            navigation.applyTextControlsToControlBox(showTextControls);
            navigation.applyQuestionSetupToControlBoxForQuestion(question);
        } else {
            controller->applyTextControlsToControlBox(showTextControls);
            controller->applyQuestionSetupToControlBoxForQuestion(question);
        }
        ColorPanel::sharedInstance().addColorControls();
        // Set before the recording at the end, which goes ahead only if the slide is modified.
        // Other change codes leave the flag as they found it.
        controller->setSlideHasBeenModified(true);
    }
    // This part runs for every code and needs no controller. The thumbnail is marked stale before
    // the update is requested.
    m_editor.setThumbnailNeedsUpdate(true);
    m_editor.updateThumbnailInFocus();
    if (controller)
        controller->recordActivityAndCommitIfNeeded(
            SlideController::RecordMode::RecordOnly, SlideController::ModifiedCheck::OnlyIfModified);
}

void EditorObjectCallbacks::equationRequestsEditing(TGEquation *equation)
{
    if (!equation)
        return;
    if (equation->compatibleWithFormulary()) {
        CanvasInsertion(m_editor).openFormulary();
        return;
    }
    TGModal::runAlert(AppController::applicationName(),
        QStringLiteral("This equation cannot be edited because it is not compatible with Formulary."),
        { QStringLiteral("OK") }, TGModalAlertStyle::Informational);
}

void EditorObjectCallbacks::textObjectDidSelectTextInRange(TGText *textObject, const TGTextRange &range)
{
    SlideController *controller = SlideController::existingInstance();
    TextController *strip = controller ? controller->textController() : nullptr;
    if (!textObject || !strip)
        return;
    const int length = ownTextLength(*textObject);
    if (length == 0) {
        strip->setFontAttributes({});
        return;
    }
    // With five characters, a selection starting at 2 reads index 2, one reported at 7 is held to
    // 4, and an insertion point reads 4 wherever it stands.
    const int index = range.length > 0 ? std::min(int(range.location), length - 1) : length - 1;
    const std::optional<QTextCharFormat> format = textObject->attributesOfCharAtIndex(index);
    if (!format)
        return;
    // The strip takes the size as text with six decimals, so 12 points arrives as "12.000000".
    const QFont font = format->font();
    strip->setFontAttributes({ { FontAttributeKeys::Face, font.family() },
        { FontAttributeKeys::Size, QString::asprintf("%f", font.pointSizeF()) } });
}

void EditorObjectCallbacks::textObjectTextViewContextMenu(TGText *textObject, QMenu *menu)
{
    if (!textObject || !menu)
        return;
    const QList<QAction *> items = menu->actions();
    // The item is recognised by its title alone, so the lookup and the addition below must use the
    // same constant.
    const auto found
        = std::find_if(items.begin(), items.end(), [](const QAction *item) { return item->text() == CreateLinkTitle; });
    if (ownTextLength(*textObject) == 0) {
        if (found == items.end())
            return;
        // The test against begin() keeps found - 1 inside the list. The list is a copy of the
        // menu's actions, so removing the separator leaves found valid.
        if (found != items.begin() && (*(found - 1))->isSeparator())
            menu->removeAction(*(found - 1));
        menu->removeAction(*found);
        textObject->removeLinks();
        return;
    }
    // An item already there is kept, so asking again for the same menu adds no second one.
    if (found != items.end())
        return;
    menu->addSeparator();
    // The handler captures the editor rather than this object, and the menu as context ends the
    // connection when the menu goes.
    SlideEditor *editor = &m_editor;
    QAction *item = menu->addAction(CreateLinkTitle);
    QObject::connect(item, &QAction::triggered, menu, [editor] { CanvasInsertion(*editor).showLinkDialog(); });
}

QString EditorObjectCallbacks::categoryTextForCurrentSlideSetOrActivity()
{
    return m_dynamicTexts.categoryTextForCurrentSlideSetOrActivity();
}

QString EditorObjectCallbacks::standardsTextForLocation(const QString &location)
{
    return m_dynamicTexts.standardsTextForLocation(location);
}

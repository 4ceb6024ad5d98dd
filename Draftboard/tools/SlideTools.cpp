/*
 * Supplies the slide tools' toolbar items and owns the two pop-ups among them until a view takes
 * them. The constructor makes the new-question pop-up itself and gets the canvas pop-up from the
 * canvas tool manager, which must be told when these tools go away. Items are made on request,
 * cached by identifier, and report to the client through performToolbarItemAction.
 */
#include "Draftboard/tools/SlideTools.h"

#include "Draftboard/presentation/CanvasToolManager.h"
#include "Draftboard/tools/ToolbarItems.h"
#include "Quizbase/TGQuestionTypeController.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGToolbarItem.h"

#include <QMenu>

SlideTools::SlideTools(const TGTargetAction &clientTargetAction)
    : m_clientTargetAction(clientTargetAction)
{
    // The unique_ptr owns the pop-up while its menu and action are set; after release only the
    // QPointer refers to it, and the destructor frees it if no view has.
    std::unique_ptr<TGPopUpButton> addQuestion
        = ToolbarItems::newToolPopUp(QPoint(0, 0), QStringLiteral("add question24"), NewQuestionTag);
    addQuestion->setMenu(TGQuestionTypeController::sharedInstance().newQuestionTypeMenuInstance());
    addQuestion->setButtonTargetAction(TGTargetAction(this, &SlideTools::performToolbarItemAction));
    m_addQuestionPopUp = addQuestion.release();

    m_canvasPopUp = CanvasToolManager::sharedInstance().createAndAddCanvasControlForScreenState(0);
    // The manager may return no control. The canvas item is then still made, but with an empty
    // view of size zero.
    if (m_canvasPopUp) {
        Widgetry::setTag(m_canvasPopUp, CanvasTag);
        m_canvasPopUp->setDefaultItemTag(0);
    }
}

SlideTools::~SlideTools()
{
    // The control is taken out of the manager before it can be deleted, so that the manager is not
    // left with a dangling pointer.
    CanvasToolManager::sharedInstance().removeCanvasControl(m_canvasPopUp);
    ToolbarItems::releasePopUpUnlessHeld(m_canvasPopUp);
    ToolbarItems::releasePopUpUnlessHeld(m_addQuestionPopUp);
}

QStringList SlideTools::toolbarItemIdentifiers() const
{
    // The separator appears three times and is not made by toolbarItemForItemIdentifier, which
    // returns null for it.
    return { toolbarNewQuestionIdentifier, toolbarNewSlideIdentifier, toolbarDuplicateSlideIdentifier,
        toolbarDeleteSlideIdentifier, TGToolbarSeparatorItemIdentifier, toolbarPresentActivityIdentifier,
        TGToolbarSeparatorItemIdentifier, toolbarInspectorIdentifier, TGToolbarSeparatorItemIdentifier,
        toolbarCanvasIdentifier };
}

TGToolbarItem *SlideTools::toolbarItemForItemIdentifier(const QString &itemIdentifier)
{
    // Repeated requests must yield the same item, since the two pop-up items each wrap a widget
    // that exists once.
    if (TGToolbarItem *made = m_items.value(itemIdentifier))
        return made;
    TGToolbarItem *item = nullptr;
    if (itemIdentifier == toolbarNewQuestionIdentifier)
        item = ToolbarItems::popUpItem(
            this, itemIdentifier, NewQuestionTag, m_addQuestionPopUp, QStringLiteral("Add a new question."));
    else if (itemIdentifier == toolbarNewSlideIdentifier)
        item = ToolbarItems::imageItem(this, itemIdentifier, NewSlideTag, QStringLiteral("new slide"),
            QStringLiteral("Add a new slide to a question."));
    else if (itemIdentifier == toolbarDuplicateSlideIdentifier)
        item = ToolbarItems::imageItem(this, itemIdentifier, DuplicateSlideTag, QStringLiteral("copy slide"),
            QStringLiteral("Duplicate a question or slide."));
    else if (itemIdentifier == toolbarDeleteSlideIdentifier)
        item = ToolbarItems::imageItem(this, itemIdentifier, DeleteSlideTag, QStringLiteral("delete slide24"),
            QStringLiteral("Delete a question or slide."));
    else if (itemIdentifier == toolbarPresentActivityIdentifier)
        item = ToolbarItems::imageItem(this, itemIdentifier, PresentActivityTag, QStringLiteral("pose question"),
            QStringLiteral("Present activity."));
    else if (itemIdentifier == toolbarInspectorIdentifier)
        item = ToolbarItems::imageItem(this, itemIdentifier, InspectorTag, QStringLiteral("inspector"),
            QStringLiteral("Open the inspector panel."));
    else if (itemIdentifier == toolbarCanvasIdentifier)
        item = ToolbarItems::popUpItem(this, itemIdentifier, CanvasTag, m_canvasPopUp, QString());
    // Null results for unknown identifiers are not stored, so a later request simply goes through
    // the chain again.
    if (item)
        m_items.insert(itemIdentifier, item);
    return item;
}

void SlideTools::performToolbarItemAction(QObject *sender)
{
    m_clientTargetAction.perform(sender);
}

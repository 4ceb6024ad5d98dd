// The canvas editor's style edit: the client slide takes a style's look, as one undoable step.

#include "Draftboard/canvas/SlideEditor.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Quizbase/TGActivity.h"
#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Toolbelt/TGXMLElement.h"

namespace {

std::shared_ptr<const TGXMLElement> shared(std::unique_ptr<TGXMLElement> element)
{
    return std::shared_ptr<const TGXMLElement>(std::move(element));
}

// The identifier the focused slide is stored with: its own Style, else its question's, else the
// activity's; null when none names one. Whether it is the slide's own is told in binding.
QString storedStyleIdentifier(SlideEditor::StyleBinding *binding)
{
    *binding = SlideEditor::StyleBinding::OwnStyle;
    if (!QuestionManager::hasSharedInstance())
        return QString();
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (const TGXMLElement *element = manager.slideElementInFocusFromQuestionInFocus()) {
        const QString own = element->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Style"), false);
        if (!own.isEmpty())
            return own;
    }
    *binding = SlideEditor::StyleBinding::FollowsQuestionOrActivity;
    if (const LocalQuestion *question = manager.questionInFocus(); question && !question->styleID().isEmpty())
        return question->styleID();
    if (const TGActivity *activity = manager.clientActivity(); activity && !activity->styleID().isEmpty())
        return activity->styleID();
    return QString();
}

// A style that is only its identifier: it leaves the look as it is.
struct IdentifierOnlyStyle
{
    QString styleIdentifier;
    QString identifier() const { return styleIdentifier; }
    bool applyStyleToDataSource(TGSlideLayersDataSource *) const { return true; }
};

} // namespace

// The slide's style identifier, its whole look in its XML parts, and each object as it was, by ID.
struct SlideEditor::SlideStyleState
{
    struct ObjectState
    {
        quint64 screenObjectID = 0;
        std::shared_ptr<const TGXMLElement> data;
        bool styleModified = false;
    };
    QString thumbnailID;
    QString styleID;
    std::shared_ptr<const TGXMLElement> text;
    std::shared_ptr<const TGXMLElement> shapes;
    std::shared_ptr<const TGXMLElement> shadow; // none: the look has no shadow
    std::shared_ptr<const TGXMLElement> content;
    std::shared_ptr<const TGXMLElement> background;
    QList<ObjectState> objects;

    static std::shared_ptr<const SlideStyleState> ofSlide(const TGSlide &slide)
    {
        auto state = std::make_shared<SlideStyleState>();
        state->thumbnailID = slide.thumbnailID();
        state->styleID = slide.styleID();
        const TGSlideLayersDataSource *look = slide.slideDataSource();
        auto text = std::make_unique<TGXMLElement>(QStringLiteral("Text"));
        for (std::unique_ptr<TGXMLElement> &level : look->attributedTextElements())
            text->appendChild(std::move(level));
        state->text = shared(std::move(text));
        state->shapes = shared(look->shapesElement());
        state->shadow = shared(look->shadowElement());
        state->content = shared(look->contentElement());
        state->background = shared(look->backgroundElement());
        for (const TGScreenObject *object : slide.contents())
            state->objects.append({ object->screenObjectID(), shared(object->pasteboardXMLElement()),
                object->styleCompatibleAttributesHaveBeenModified() });
        return state;
    }
};

void SlideEditor::applyStyle(const std::shared_ptr<TGStyle> &style, StyleBinding binding)
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    std::shared_ptr<TGStyle> applied = style;
    if (!applied) {
        // Only the look is taken again: reading the stored slide back would drop unrecorded edits.
        const QString identifier = storedStyleIdentifier(&binding);
        if (!identifier.isNull())
            applied = StyleController::sharedInstance().layoutController().styleForIdentifier(identifier);
    }
    deselectAll();
    const std::shared_ptr<const SlideStyleState> previous = SlideStyleState::ofSlide(*slide);
    slide->resetStyleModifiedFlags();
    slide->applyStyle(applied.get());
    if (binding == StyleBinding::FollowsQuestionOrActivity)
        slide->applyStyle<TGStyle>(nullptr); // drops the identifier, keeps the look
    registerUndoForSlideWithActionName(
        slide->thumbnailID(), [this, previous](TGSlide &) { restoreSlideStyleState(previous); },
        QStringLiteral("Style"));
    if (SlideController *controller = SlideController::existingInstance()) {
        controller->slideLayerController()->setClientDataSourceRef(slide->slideDataSource());
        controller->setSlideHasBeenModified(true);
        controller->updateBackgroundView();
    }
    finishEdit();
    scheduleRecording(Recording::IfModified);
}

void SlideEditor::restoreSlideStyleState(const std::shared_ptr<const SlideStyleState> &state)
{
    TGSlide *slide = clientSlide();
    if (!slide || !state || slide->thumbnailID() != state->thumbnailID)
        return;
    deselectAll();
    const std::shared_ptr<const SlideStyleState> current = SlideStyleState::ofSlide(*slide);
    TGSlideLayersDataSource *look = slide->slideDataSource();
    look->setAttributedTextNodesForElement(state->text.get());
    look->setShapesForElement(state->shapes.get());
    look->setShadowForElement(state->shadow.get());
    look->setContentDataForElement(state->content.get());
    look->setBackgroundDataForElement(state->background.get());
    // The identifier goes back through the slide's own rule, by a style that writes no look; the
    // objects it touches are replaced by their saved states below.
    if (state->styleID.isNull()) {
        slide->applyStyle<TGStyle>(nullptr);
    } else {
        const IdentifierOnlyStyle identifierOnly { state->styleID };
        slide->applyStyle(&identifierOnly);
    }
    // Objects come back from their saved elements, at their places and with their IDs.
    for (const SlideStyleState::ObjectState &saved : state->objects) {
        TGScreenObject *object = slide->objectForID(saved.screenObjectID);
        if (!object || !saved.data)
            continue;
        std::unique_ptr<TGScreenObject> restored = TGSlide::screenObjectForElement(*saved.data);
        if (!restored)
            continue;
        TGScreenObject *placed = restored.get();
        placed->setScreenObjectID(saved.screenObjectID);
        placed->setSuperview(object->superview());
        placed->setDelegate(object->delegate());
        if (!slide->replaceObjectWithObject(object, restored))
            continue;
        // The replaced object gave back its use of its media files.
        slide->retainMediaFilesOfObject(placed);
        placed->setStyleCompatibleAttributesHaveBeenModified(saved.styleModified);
    }
    registerUndoForSlideWithActionName(
        slide->thumbnailID(), [this, current](TGSlide &) { restoreSlideStyleState(current); }, QStringLiteral("Style"));
    if (SlideController *controller = SlideController::existingInstance()) {
        controller->setSlideHasBeenModified(true);
        controller->updateBackgroundView();
    }
    finishEdit();
    scheduleRecording(Recording::IfModified);
}

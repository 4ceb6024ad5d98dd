// The editor's answers to the inspector panes and the text strip: the panels they open, text
// types and bullet types of the selected text, the dash-style menu, and the text being edited.
#include "Draftboard/canvas/SlideEditor.h"

#include "Draftboard/canvas/CanvasPanels.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/panels/ColorPanel.h"
#include "Draftboard/panels/LineWidthController.h"
#include "Draftboard/panels/ShadowController.h"
#include "Draftboard/presets/LineToolCustomization.h"
#include "Draftboard/styles/StyleController.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGKeyPanel.h"

#include <QComboBox>

#include <algorithm>

namespace {

// Null comes back without a slide, when the slide hands out no object, and when that object is not
// text: dynamic_cast passes a null pointer through and turns a foreign kind into null. Callers
// need one check.
TGText *selectedTextIfOnlyOneSelected(const TGSlide *slide)
{
    return slide ? dynamic_cast<TGText *>(slide->selectedObjectIfOnlyOneSelected()) : nullptr;
}

TGBulletedText *selectedBulletedTextIfOnlyOneSelected(const TGSlide *slide)
{
    return dynamic_cast<TGBulletedText *>(selectedTextIfOnlyOneSelected(slide));
}

} // namespace

// Panels

CanvasPanels &SlideEditor::canvasPanels()
{
    // Built on first use and kept, so later calls get the same object. The editor owns it, and the
    // returned reference must not outlive the editor.
    if (!m_canvasPanels)
        m_canvasPanels = std::make_unique<CanvasPanels>(*this);
    return *m_canvasPanels;
}

void SlideEditor::showLineWidth()
{
    canvasPanels().showLineWidth();
}

void SlideEditor::showShadow()
{
    canvasPanels().showShadow();
}

void SlideEditor::showColorPanel()
{
    // Shown before the focus call below, so that the slide has the last word if showing the panel
    // moves the keyboard focus.
    ColorPanel::sharedInstance().showColorPanel();
    // Typing goes on in the text being edited.
    const TGSlide *slide = clientSlide();
    if (SlideController *controller = SlideController::existingInstance();
        controller && slide && slide->textObjectInEditMode())
        controller->setFocusToClientSlide();
}

void SlideEditor::showBackgroundControls()
{
    if (SlideController *controller = SlideController::existingInstance())
        controller->slideLayerController()->showBackgroundControlsDialog();
}

void SlideEditor::hideEditingControls()
{
    LineWidthController::close();
    ShadowController::close();
    if (SlideController *controller = SlideController::existingInstance())
        controller->slideLayerController()->closeBackgroundControlsDialog();
    // Asked first so that closing the panels doesn't call for a style controller nobody has used
    // yet. Even an existing one may have no styles panel.
    if (StyleController::hasSharedInstance()) {
        if (TGKeyPanel *styles = StyleController::sharedInstance().stylesPanel())
            styles->close();
    }
}

void SlideEditor::inspectorPropertiesRequestsOpenDialogNamed(TGInspectorProperties *, const QString &name)
{
    // Names are matched exactly, letter case included: "line width" opens its panel, while "Line
    // Width" or an unknown name opens nothing.
    if (name == QLatin1String("line width"))
        showLineWidth();
    else if (name == QLatin1String("color"))
        showColorPanel();
    else if (name == QLatin1String("shadow"))
        showShadow();
}

// Text and bullet types

void SlideEditor::textPropertiesTextTypeDidChange(TGTextProperties *, TGTextTypes::TextType textType)
{
    const TGText *text = selectedTextIfOnlyOneSelected(clientSlide());
    if (!text)
        return;
    // The change may put another object in this one's place under the same ID, so `text` is not
    // used after this call. The controls are refreshed last and so read the object now on the
    // slide.
    setTextTypeOfTextObjectWithID(text->screenObjectID(), textType);
    refreshEditingControls();
}

TGText *SlideEditor::setTextTypeOfTextObjectWithID(quint64 screenObjectID, TGText::TextType textType)
{
    TGSlide *slide = clientSlide();
    auto *text = slide ? dynamic_cast<TGText *>(slide->objectForID(screenObjectID)) : nullptr;
    if (!text)
        return nullptr;
    // Choosing the current type again returns before anything is stored or registered, so it
    // leaves nothing to undo.
    if (text->typeOfText() == textType)
        return text;
    // Stored before the conversion, which may change this very object; afterwards its former state
    // could no longer be read.
    const std::shared_ptr<const TGXMLElement> previous(TGSlide::storedElementForObject(*text));
    // A result is a new object that has to take the old one's place; null means the text itself
    // was changed.
    std::unique_ptr<TGText> replacement = TextController::textObjectSetToType(text, textType);
    if (replacement)
        return replaceTextObjectWithIDWithTextObject(screenObjectID, std::move(replacement), previous);
    // The same kind of object: the type changed in place.
    registerTextTypeChange(*slide, screenObjectID, previous, textType);
    return text;
}

void SlideEditor::textObjectNeedsToBeReplacedByTextObject(TGText *textObject, std::unique_ptr<TGText> replacement)
{
    TGSlide *slide = clientSlide();
    // The slide must hold this very object under its ID. A text of another slide that happens to
    // have the same ID fails the comparison of pointers.
    if (!slide || !textObject || slide->objectForID(textObject->screenObjectID()) != textObject)
        return;
    const std::shared_ptr<const TGXMLElement> previous(TGSlide::storedElementForObject(*textObject));
    replaceTextObjectWithIDWithTextObject(textObject->screenObjectID(), std::move(replacement), previous);
}

void SlideEditor::textPropertiesBulletTypeDidChange(TGTextProperties *, TGBulletTypes::BulletType bulletType)
{
    const TGBulletedText *list = selectedBulletedTextIfOnlyOneSelected(clientSlide());
    if (!list || list->bulletType() == bulletType)
        return;
    // Makes a setter that holds the bullet type by value, so it stays valid inside the undo entry.
    // The cast is repeated on every run, because the object under the ID may no longer be a
    // bulleted text.
    const auto bulletTypeTo = [](TGBulletTypes::BulletType type) {
        return [type](TGScreenObject &object) {
            if (auto *changed = dynamic_cast<TGBulletedText *>(&object))
                changed->setBulletType(type);
        };
    };
    // Both setters are built before the call starts, so the second still reads the old bullet type
    // from the list.
    changeScreenObject(list->screenObjectID(), QStringLiteral("Bullet Type"), bulletTypeTo(bulletType),
        bulletTypeTo(list->bulletType()));
}

TGBulletTypes::BulletType SlideEditor::bulletTypeForTextProperties(TGTextProperties *)
{
    const TGBulletedText *list = selectedBulletedTextIfOnlyOneSelected(clientSlide());
    return list ? list->bulletType() : TGBulletTypes::UppercaseAlpha;
}

void SlideEditor::linePropertiesApplyDashStyleMenuToPopupButton(TGLineProperties *, QComboBox *popUpButton)
{
    if (!popUpButton)
        return;
    // The samples are as wide as the button, each item tagged with its dash style.
    const TGMenuDescription menu
        = LineToolCustomization::lineDashStylesMenuForContainerSize(QSizeF(popUpButton->size()));
    // The old selection goes with the old items. Each new item carries its tag as user data, by
    // which a dash style can be found again.
    popUpButton->clear();
    for (const TGMenuDescription::Item &item : menu.items)
        popUpButton->addItem(item.image, item.title, item.tag);
    // A button of width 120 gets samples of 120 by 10; one not laid out yet, with width 0, gets 1
    // by 10 and not an empty size.
    popUpButton->setIconSize(QSize(std::max(1, popUpButton->width()), 10));
}

// The text strip

TGText *SlideEditor::textObjectToUpdate()
{
    const TGSlide *slide = clientSlide();
    return slide ? slide->textObjectInEditMode() : nullptr;
}

TGText *SlideEditor::textObjectToUpdateTextController(TextController &)
{
    return textObjectToUpdate();
}

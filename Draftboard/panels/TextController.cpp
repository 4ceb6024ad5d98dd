/*
 * Builds the strip shown while a text is edited and turns clicks on it into changes of that text.
 * setupTextControls puts the font view and the text controls side by side in a new strip;
 * removeTextControls takes both out before the strip is deleted, and must run before the next
 * set-up. The actions ask the delegate for the edited text each time. Type and alignment changes
 * go through the canvas editor if the text is on its slide and straight to the text otherwise,
 * while script and font changes work on its text view.
 */
#include "Draftboard/panels/TextController.h"

#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/SlideController.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGTextView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

namespace {

QToolButton *newToolButton(QWidget *parent, const QString &title, QButtonGroup *group, int tag)
{
    auto *button = new QToolButton(parent);
    button->setText(title);
    button->setCheckable(true);
    group->addButton(button, tag);
    return button;
}

// The canvas editor when the text is on its client slide, else nullptr.
SlideEditor *editorOfSlideHolding(const TGText *text)
{
    SlideController *controller = SlideController::existingInstance();
    SlideEditor *editor = controller ? controller->slideEditor() : nullptr;
    const TGSlide *slide = editor ? editor->clientSlide() : nullptr;
    // Comparing pointers, not just IDs, rules out a text elsewhere that shares an ID with some
    // object on this slide; such a text gets nullptr and is changed directly.
    return text && slide && slide->objectForID(text->screenObjectID()) == text ? editor : nullptr;
}

} // namespace

TextController::TextController()
    : m_textControlsView(std::make_unique<QWidget>())
{
    m_textControlsView->setObjectName(QStringLiteral("textControlsView"));
    auto *layout = new QHBoxLayout(m_textControlsView.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_textTypePopUp = new QComboBox(m_textControlsView.get());
    // Each item carries its type as data, so setTextType reads the type and does not depend on the
    // row.
    for (int type = TGText::Heading; type <= TGText::StandardsPlaceholder; ++type)
        m_textTypePopUp->addItem(TGText::stringForTextType(static_cast<TGText::TextType>(type)), type);
    layout->addWidget(m_textTypePopUp);

    m_justifyMatrix = new QButtonGroup(m_textControlsView.get());
    layout->addWidget(newToolButton(m_textControlsView.get(), QStringLiteral("Left"), m_justifyMatrix, LeftJustify));
    layout->addWidget(
        newToolButton(m_textControlsView.get(), QStringLiteral("Center"), m_justifyMatrix, CenterJustify));
    layout->addWidget(newToolButton(m_textControlsView.get(), QStringLiteral("Right"), m_justifyMatrix, RightJustify));
    m_scriptMatrix = new QButtonGroup(m_textControlsView.get());
    // An exclusive group would not let a click uncheck the checked button, so there would be no
    // way back to normal text; setSuperSubscript keeps the two from being on together.
    m_scriptMatrix->setExclusive(false);
    layout->addWidget(newToolButton(m_textControlsView.get(), QStringLiteral("x\u00B2"), m_scriptMatrix, Superscript));
    layout->addWidget(newToolButton(m_textControlsView.get(), QStringLiteral("x\u2082"), m_scriptMatrix, Subscript));

    // activated and idClicked are not emitted when code sets the index or a checked state, so
    // updating the controls does not run the actions.
    connect(m_textTypePopUp, &QComboBox::activated, this, [this] { setTextType(); });
    connect(m_justifyMatrix, &QButtonGroup::idClicked, this, &TextController::setJustification);
    connect(m_scriptMatrix, &QButtonGroup::idClicked, this, &TextController::setSuperSubscript);
}

// While the strip is up, m_textControlsView is both its child and held by a unique_ptr; without
// the detaching it would be deleted twice.
TextController::~TextController()
{
    // The strip holds both halves; they go with their own controllers.
    removeTextControls();
}

void TextController::setDelegate(TextControllerDelegate *delegate)
{
    // An interface the delegate lacks leaves its pointer null, and that request is skipped.
    // Passing nullptr clears all three.
    m_editedTextSource = dynamic_cast<EditedTextSource *>(delegate);
    m_textObjectReplacer = dynamic_cast<TextObjectReplacer *>(delegate);
    m_editedTextSetupSource = dynamic_cast<EditedTextSetupSource *>(delegate);
}

TGText *TextController::editedText() const
{
    return m_editedTextSource ? m_editedTextSource->textObjectToUpdate() : nullptr;
}

// Needs the previous strip to be gone, as assigning a new one deletes the old with any halves
// still parented to it. With a 200 x 30 font view and 150 x 40 controls, the strip is 350 x 40,
// the font view sits at y = 5 and the controls start at x = 200.
void TextController::setupTextControls()
{
    if (!m_fontController) {
        m_fontController = std::make_unique<FontController>();
        m_fontController->setDelegate(this);
    }
    QWidget *fontView = m_fontController->fontView();
    const QSize fontSize = fontView->sizeHint();
    const QSize controlsSize = m_textControlsView->sizeHint();
    const int height = std::max(fontSize.height(), controlsSize.height());
    m_textControllerView = std::make_unique<QWidget>();
    m_textControllerView->setObjectName(QStringLiteral("textControllerView"));
    m_textControllerView->resize(fontSize.width() + controlsSize.width(), height);
    fontView->setParent(m_textControllerView.get());
    fontView->setGeometry(0, (height - fontSize.height()) / 2, fontSize.width(), fontSize.height());

    TGText *text = m_editedTextSetupSource ? m_editedTextSetupSource->textObjectToUpdateTextController(*this) : nullptr;
    if (text) {
        const std::optional<QTextCharFormat> lastChar = text->attributesOfLastChar();
        if (lastChar) {
            const QFont font = lastChar->font();
            const qreal pointSize = font.pointSizeF();
            // pointSizeF is -1 for a font sized in pixels, and then neither face nor size is
            // passed on. The size travels as text, 12 as "12.000000".
            if (pointSize > 0) {
                setFontAttributes({ { FontAttributeKeys::Face, font.family() },
                    { FontAttributeKeys::Size, QString::asprintf("%f", pointSize) } });
            }
        }
    }
    m_textControlsView->setParent(m_textControllerView.get());
    m_textControlsView->setGeometry(fontSize.width(), 0, controlsSize.width(), height);
    // Changing a widget's parent hides it, so both halves have to be shown again on every set-up.
    m_textControlsView->show();
    fontView->show();
    selectTextTypeItem(text ? text->typeOfText() : TGText::Heading);
}

void TextController::removeTextControls()
{
    if (!m_textControllerView)
        return;
    // The halves stay with their controllers for the next set-up.
    m_textControlsView->setParent(nullptr);
    if (m_fontController)
        m_fontController->fontView()->setParent(nullptr);
    m_textControllerView.reset();
}

void TextController::setFontAttributes(const QVariantMap &fontAttributes)
{
    if (m_fontController)
        m_fontController->setFontAttributes(fontAttributes);
}

void TextController::selectTextTypeItem(int type)
{
    // Blocked so that showing a type is not reported as a change. For an unknown type findData
    // gives -1, which falls back to the first item.
    const QSignalBlocker blocker(m_textTypePopUp);
    m_textTypePopUp->setCurrentIndex(std::max(0, m_textTypePopUp->findData(type)));
}

void TextController::setTextType()
{
    const auto type = static_cast<TGText::TextType>(m_textTypePopUp->currentData().toInt());
    TGText *text = editedText();
    // A text on the edited slide changes through the canvas editor, as one undoable step.
    if (SlideEditor *editor = editorOfSlideHolding(text)) {
        editor->setTextTypeOfTextObjectWithID(text->screenObjectID(), type);
        return;
    }
    // Off the slide the type is set in place; a non-null result means the text changed kind, and
    // ownership of the new object passes to the delegate.
    std::unique_ptr<TGText> replacement = textObjectSetToType(text, type);
    if (replacement && m_textObjectReplacer)
        m_textObjectReplacer->textObjectNeedsToBeReplacedByTextObject(text, std::move(replacement));
}

std::optional<TGText::TextAlignment> TextController::textAlignmentForJustifyTag(int tag)
{
    switch (tag) {
    case LeftJustify:
        return TGText::LeftTextAlignment;
    case CenterJustify:
        return TGText::CenterTextAlignment;
    case RightJustify:
        return TGText::RightTextAlignment;
    default:
        return std::nullopt;
    }
}

void TextController::setJustification(int tag)
{
    const std::optional<TGText::TextAlignment> alignment = textAlignmentForJustifyTag(tag);
    TGText *text = editedText();
    if (!alignment || !text)
        return;
    // A text on the edited slide changes through the canvas editor, as one undoable step.
    SlideEditor *editor = editorOfSlideHolding(text);
    if (!editor) {
        text->setTextAlignment(*alignment);
        return;
    }
    auto alignTo = [](TGText::TextAlignment textAlignment) {
        return [textAlignment](TGScreenObject &object) {
            if (auto *aligned = dynamic_cast<TGText *>(&object))
                aligned->setTextAlignment(textAlignment);
        };
    };
    // Each action holds just an alignment value and works on the object the editor passes in. The
    // current alignment is read before the change: centring a left-aligned text passes one action
    // for centre and one for left.
    editor->changeScreenObject(
        text->screenObjectID(), QStringLiteral("Alignment"), alignTo(*alignment), alignTo(text->textAlignment()));
}

void TextController::setSuperSubscript(int tag)
{
    TGText *text = editedText();
    TGTextView *view = text ? text->textView() : nullptr;
    QAbstractButton *clicked = m_scriptMatrix->button(tag);
    if (!view || !clicked)
        return;
    // Cleared first, so a switch from one script to the other starts from normal text, and
    // unchecking a button needs nothing more.
    view->unscript();
    if (!clicked->isChecked())
        return;
    // With Superscript on, a click on Subscript (tag 1) gives other = 0: that button is unchecked,
    // without a new idClicked, and the view is subscripted.
    const int other = tag == Superscript ? Subscript : Superscript;
    if (QAbstractButton *otherButton = m_scriptMatrix->button(other))
        otherButton->setChecked(false);
    if (tag == Superscript)
        view->superscript();
    else
        view->subscript();
}

void TextController::fontControllerUpdatedFontAttributes(FontController &, const QVariantMap &fontAttributes)
{
    TGText *text = editedText();
    TGTextView *view = text ? text->textView() : nullptr;
    if (!view)
        return;
    QTextDocument *storage = view->document();
    QTextCursor cursor = view->textCursor();
    // An insertion point stands for the whole text.
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::Document);

    // Only properties set on this format are merged, so whatever is left unset keeps its value in
    // the text.
    QTextCharFormat format;
    bool sizeRead = false;
    const float size = fontAttributes.value(FontAttributeKeys::Size).toString().toFloat(&sizeRead);
    // Face and size are applied together or not at all; a missing, unreadable or non-positive size
    // leaves both alone.
    if (fontAttributes.contains(FontAttributeKeys::Face) && sizeRead && size > 0) {
        format.setFontFamilies({ fontAttributes.value(FontAttributeKeys::Face).toString() });
        format.setFontPointSize(size);
    }
    // A map without the underline key reads as false and so turns underlining off.
    if (!storage->isEmpty())
        format.setFontUnderline(fontAttributes.value(FontAttributeKeys::Underline).toBool());
    if (fontAttributes.contains(FontAttributeKeys::Trait)) {
        const int trait = fontAttributes.value(FontAttributeKeys::Trait).toInt();
        // If both bits of a pair are set, the bold or italic one wins; with neither set, that
        // property stays as it was.
        if (trait & BoldFontMask)
            format.setFontWeight(QFont::Bold);
        else if (trait & UnboldFontMask)
            format.setFontWeight(QFont::Normal);
        if (trait & ItalicFontMask)
            format.setFontItalic(true);
        else if (trait & UnitalicFontMask)
            format.setFontItalic(false);
    }
    cursor.mergeCharFormat(format);
}

std::unique_ptr<TGText> TextController::textObjectSetToType(TGText *textObject, TGText::TextType type)
{
    if (!textObject)
        return nullptr;
    textObject->setTextType(type);
    auto *bulleted = dynamic_cast<TGBulletedText *>(textObject);
    if (type == TGText::AnswerChoices && !bulleted) {
        std::unique_ptr<TGBulletedText> list = bulletListFromTextObject(*textObject);
        // bulletListFromTextObject does not copy this flag, so it is carried over here.
        list->setStyleCompatibleAttributesHaveBeenModified(textObject->styleCompatibleAttributesHaveBeenModified());
        return list;
    }
    if (type != TGText::AnswerChoices && bulleted)
        return textObjectFromBulletList(*bulleted);
    return nullptr;
}

std::unique_ptr<TGBulletedText> TextController::bulletListFromTextObject(const TGText &textObject)
{
    const auto *source = textObject.objectData().value<QTextDocument *>();
    auto list = std::make_unique<TGBulletedText>(textObject.superview(), nullptr);
    list->setFrame(textObject.frame());
    list->setDelegate(textObject.delegate());
    // User text counts only if there is a non-empty document and the flag is set. Then its content
    // is put into the list; otherwise the list's own document takes over the placeholder
    // attributes and the bullet tabs.
    const bool containsUserData = source && !source->isEmpty() && textObject.containsUserData();
    list->setContainsUserData(containsUserData);
    list->setColor(textObject.color());
    if (containsUserData) {
        list->setAndInsertBulletsIntoText(*source);
    } else if (auto *own = list->objectData().value<QTextDocument *>()) {
        QTextCursor cursor(own);
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(textObject.placeholderAttributes());
        list->addBulletTabParAttributeToMAttString(own);
    }
    list->setTextAlignment(textObject.textAlignment());
    return list;
}

std::unique_ptr<TGText> TextController::textObjectFromBulletList(const TGBulletedText &bulletedText)
{
    const std::unique_ptr<QTextDocument> lines = bulletedText.bulletlessText();
    auto text = std::make_unique<TGText>(bulletedText.superview(), lines.get());
    text->setFrame(bulletedText.frame());
    text->setDelegate(bulletedText.delegate());
    text->setTextAlignment(bulletedText.textAlignment());
    return text;
}

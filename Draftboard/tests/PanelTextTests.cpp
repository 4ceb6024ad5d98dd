// The text strip: font attributes reach the edited text, text types convert plain texts and
// bulleted lists, alignment and scripts.
#include "CanvasEditFixture.h"

#include "Draftboard/panels/FontController.h"
#include "Draftboard/panels/TextController.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGTextView.h"
#include "Toolbelt/TGRTFFormat.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// Drives the text strip's two controllers directly and reads the results from the text. This class
// stands in for the editor: it hands TextController the text to change and keeps any replacement
// the controller passes back. A test sets the delegate first, then sets the strip's buttons or
// menus, then calls the matching action, which reads those controls. Some tests use a loose text,
// others one on a slide, where a change must also be undoable as one step.
class EditedText : public EditedTextSource, public TextObjectReplacer
{
public:
    TGText *text = nullptr;
    TGText *replaced = nullptr;
    // Owns the new text after the callback returns, so a test can still inspect it.
    std::unique_ptr<TGText> replacement;
    TGText *textObjectToUpdate() override { return text; }
    void textObjectNeedsToBeReplacedByTextObject(TGText *textObject, std::unique_ptr<TGText> newText) override
    {
        replaced = textObject;
        replacement = std::move(newText);
    }
};

// A text with its editor open on "Hello world".
std::unique_ptr<TGText> openText()
{
    // Selecting and then double-clicking opens the editor. The view may still be missing, so
    // callers assert textView() before they use it.
    auto text = std::make_unique<TGText>();
    text->setFrame(QRectF(100, 100, 400, 100));
    text->select();
    text->performDoubleClickAction();
    if (TGTextView *view = text->textView())
        view->insertPlainText(QStringLiteral("Hello world"));
    return text;
}

QTextCharFormat formatAt(const QTextDocument &document, int position)
{
    // QTextCursor wants a non-const document, though it is only read here. charFormat() describes
    // the character before the cursor, hence the step of one: position 0 puts the cursor at 1 and
    // reads the first character.
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Both traits are stated outright, on or off. Bold alone gives 2 | 16777216, where 16777216 says
// not italic; italic alone gives 4 | 1, where 4 says not bold.
TEST(PanelTextTest, traitMaskNamesBothBoldAndItalic)
{
    struct Row
    {
        bool bold, italic;
        int mask;
    };
    for (const Row &row : { Row { true, false, 2 | 16777216 }, Row { false, true, 4 | 1 }, Row { true, true, 2 | 1 },
             Row { false, false, 4 | 16777216 } })
        EXPECT_EQ(FontController::traitMaskForBoldItalic(row.bold, row.italic), row.mask) << row.bold << row.italic;

    FontController controller;
    controller.styleMatrix()->button(FontController::BoldStyle)->setChecked(true);
    // Called by hand after the button is set, since the attributes are checked right afterwards.
    controller.setStyle();
    EXPECT_EQ(controller.fontAttributes().value(FontAttributeKeys::Trait).toInt(), 2 | 16777216);
    EXPECT_FALSE(controller.fontAttributes().value(FontAttributeKeys::Underline).toBool());
}

TEST(PanelTextTest, faceCompletesToTheFirstFamilyInAnyCase)
{
    FontController controller;
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    const QString first = families.first();
    // Lower-casing the three letters makes the match depend on ignoring case. The expected name is
    // the first match in the font database's own order.
    const QString typed = first.left(3).toLower();
    QString expected;
    for (const QString &family : families) {
        if (family.startsWith(typed, Qt::CaseInsensitive)) {
            expected = family;
            break;
        }
    }
    EXPECT_EQ(controller.completedStringForComboBox(controller.fontComboBox(), typed), expected);
    // Text that begins no family name comes back as typed.
    EXPECT_EQ(controller.completedStringForComboBox(controller.fontComboBox(), QStringLiteral("zzqx")),
        QStringLiteral("zzqx"));
    // The size box does not complete: a typed 1 must not grow into a size such as 10 or 12.
    EXPECT_EQ(
        controller.completedStringForComboBox(controller.sizeComboBox(), QStringLiteral("1")), QStringLiteral("1"));
}

TEST(PanelTextTest, fontChangeWithAnInsertionPointAppliesToTheWholeText)
{
    std::unique_ptr<TGText> text = openText();
    ASSERT_TRUE(text->textView());
    // A bare insertion point inside "Hello", with nothing selected.
    text->textView()->setCursorPosition(3);
    EditedText delegate;
    delegate.text = text.get();
    TextController controller;
    controller.setDelegate(&delegate);
    controller.setupTextControls();
    FontController &font = *controller.fontController();
    const QString family = QFontDatabase::families().first();

    font.setFontAttributes({ { FontAttributeKeys::Face, family }, { FontAttributeKeys::Size, QStringLiteral("36") } });
    font.styleMatrix()->button(FontController::ItalicStyle)->setChecked(true);
    font.styleMatrix()->button(FontController::UnderlineStyle)->setChecked(true);
    font.setStyle();

    const QTextDocument &storage = *text->textView()->document();
    // In "Hello world" these are the first letter, the space and the last letter, so both sides of
    // the insertion point at 3 are covered.
    for (int position : { 0, 5, 10 }) {
        const QTextCharFormat format = formatAt(storage, position);
        EXPECT_EQ(format.fontFamilies().toStringList().value(0), family) << position;
        EXPECT_EQ(format.fontPointSize(), 36.0) << position;
        EXPECT_TRUE(format.fontItalic()) << position;
        EXPECT_TRUE(format.fontUnderline()) << position;
        EXPECT_EQ(format.fontWeight(), QFont::Normal) << position;
    }

    // A size that is no number leaves the font as it is; the style still applies.
    font.setFontAttributes(
        { { FontAttributeKeys::Face, QStringLiteral("Nothing") }, { FontAttributeKeys::Size, QStringLiteral("big") } });
    font.styleMatrix()->button(FontController::BoldStyle)->setChecked(true);
    font.setStyle();
    EXPECT_EQ(formatAt(storage, 4).fontPointSize(), 36.0);
    EXPECT_EQ(formatAt(storage, 4).fontWeight(), QFont::Bold);
}

TEST(PanelTextTest, justifyTagsMapToAlignments)
{
    EXPECT_EQ(TextController::textAlignmentForJustifyTag(0), TGText::LeftTextAlignment);
    EXPECT_EQ(TextController::textAlignmentForJustifyTag(1), TGText::CenterTextAlignment);
    EXPECT_EQ(TextController::textAlignmentForJustifyTag(2), TGText::RightTextAlignment);
    // A tag beyond the three known ones gives no alignment at all, which setJustification below
    // treats as leaving the text alone.
    EXPECT_FALSE(TextController::textAlignmentForJustifyTag(3));

    TGText text;
    EditedText delegate;
    delegate.text = &text;
    TextController controller;
    controller.setDelegate(&delegate);
    controller.setJustification(1);
    EXPECT_EQ(text.textAlignment(), TGText::CenterTextAlignment);
    // Starting from centre shows that an unknown tag keeps the current alignment and does not
    // reset it to left.
    controller.setJustification(7);
    EXPECT_EQ(text.textAlignment(), TGText::CenterTextAlignment);
}

// Adds an open slide and its undo stack to the strip's tests.
class PanelTextOnSlideTest : public CanvasEditFixture
{
};

TEST_F(PanelTextOnSlideTest, alignmentOfATextOnTheSlideIsOneUndoableStep)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    // Leaves nothing to undo, so the alignment is the only step and canUndo() is false once it is
    // undone. With three objects already there, the new text lands at index 3.
    addDirectly(slide, std::make_unique<TGText>());
    auto *text = dynamic_cast<TGText *>(slide.objectAtIndex(3));
    ASSERT_TRUE(text);
    EditedText delegate;
    delegate.text = text;
    TextController controller;
    controller.setDelegate(&delegate);

    controller.setJustification(TextController::RightJustify);
    EXPECT_EQ(text->textAlignment(), TGText::RightTextAlignment);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Alignment"));
    EXPECT_TRUE(slideController().slideHasBeenModified());
    undo().undo();
    EXPECT_EQ(text->textAlignment(), TGText::LeftTextAlignment);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(PanelTextOnSlideTest, aTextTypeChosenInTheStripForATextOnTheSlideIsOneUndoableStep)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    auto framed = std::make_unique<TGText>(slideController().slideLayerController()->contentView());
    framed->setFrame(QRectF(100, 500, 600, 120));
    addDirectly(slide, std::move(framed));
    // Conversion puts a different object in place of the text, so it is looked up afterwards by ID
    // and not by the old pointer.
    const quint64 id = idAt(slide, 3);
    const QString before = slideXML();
    EditedText delegate;
    delegate.text = dynamic_cast<TGText *>(slide.objectAtIndex(3));
    TextController controller;
    controller.setDelegate(&delegate);
    controller.setupTextControls();

    // Chosen by the entry's data, so the test does not depend on the menu's order.
    controller.textTypePopUp()->setCurrentIndex(controller.textTypePopUp()->findData(int(TGText::AnswerChoices)));
    controller.setTextType();
    EXPECT_TRUE(dynamic_cast<TGBulletedText *>(slide.objectForID(id))) << "replaced on the slide under its ID";
    EXPECT_FALSE(delegate.replacement) << "the editor replaced it, not the strip's own delegate";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Text Type"));
    undo().undo();
    EXPECT_EQ(slideXML().toStdString(), before.toStdString());
}

TEST(PanelTextTest, textTypesConvertBetweenPlainTextsAndLists)
{
    // The replaced flag tells whether a new object is expected: only crossing between plain text
    // and list needs one, while plain to body changes the same object.
    struct Row
    {
        const char *name;
        bool startsAsList;
        TGText::TextType type;
        bool replaced;
        bool endsAsList;
    };
    const Row rows[] = {
        { "plain to answer choices", false, TGText::AnswerChoices, true, true },
        { "plain to body", false, TGText::Body2, false, false },
        { "list to heading", true, TGText::Heading, true, false },
        { "list stays a list", true, TGText::AnswerChoices, false, true },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<TGText> text;
        if (row.startsAsList)
            text = std::make_unique<TGBulletedText>();
        else
            text = std::make_unique<TGText>();
        text->setFrame(QRectF(50, 60, 300, 120));
        text->setColor(QColor(Qt::darkBlue));
        text->setTextAlignment(TGText::RightTextAlignment);
        // A null result means the given text was kept. Otherwise the caller owns the new text, and
        // the old one still exists.
        std::unique_ptr<TGText> result = TextController::textObjectSetToType(text.get(), row.type);
        ASSERT_EQ(result != nullptr, row.replaced);
        const TGText &now = result ? *result : *text;
        EXPECT_EQ(dynamic_cast<const TGBulletedText *>(&now) != nullptr, row.endsAsList);
        // Frame and alignment must survive whether or not the object was replaced.
        EXPECT_EQ(now.frame(), QRectF(50, 60, 300, 120));
        EXPECT_EQ(now.textAlignment(), TGText::RightTextAlignment);
        if (!row.replaced) {
            EXPECT_EQ(text->typeOfText(), row.type);
        }
    }
    EXPECT_EQ(TextController::textObjectSetToType(nullptr, TGText::Heading), nullptr);
}

// This text is on no slide, so the request goes to the delegate, with the text's colour carried
// over to the new list.
TEST(PanelTextTest, choosingAnswerChoicesAsksTheEditorToReplaceTheText)
{
    TGText text;
    text.setColor(QColor(Qt::darkRed));
    EditedText delegate;
    delegate.text = &text;
    TextController controller;
    controller.setDelegate(&delegate);
    controller.textTypePopUp()->setCurrentIndex(controller.textTypePopUp()->findData(TGText::AnswerChoices));
    controller.setTextType();
    EXPECT_EQ(delegate.replaced, &text);
    ASSERT_TRUE(dynamic_cast<TGBulletedText *>(delegate.replacement.get()));
    EXPECT_EQ(delegate.replacement->color(), QColor(Qt::darkRed));
    EXPECT_FALSE(delegate.replacement->containsUserData());
}

TEST(PanelTextTest, superscriptTurnsSubscriptOff)
{
    std::unique_ptr<TGText> text = openText();
    ASSERT_TRUE(text->textView());
    // Covers "Hello", so the character probed at position 1 lies inside the selection.
    text->textView()->setSelectedRange({ 0, 5 });
    EditedText delegate;
    delegate.text = text.get();
    TextController controller;
    controller.setDelegate(&delegate);
    QButtonGroup &scripts = *controller.scriptMatrix();
    // Below zero is subscript, above zero superscript, and zero the normal baseline.
    auto scriptLevel = [&text] { return Toolbelt::superscriptLevel(formatAt(*text->textView()->document(), 1)); };

    scripts.button(TextController::Subscript)->setChecked(true);
    controller.setSuperSubscript(TextController::Subscript);
    EXPECT_LT(scriptLevel(), 0);

    scripts.button(TextController::Superscript)->setChecked(true);
    controller.setSuperSubscript(TextController::Superscript);
    // Turning one script on must clear the other button as well as change the text.
    EXPECT_FALSE(scripts.button(TextController::Subscript)->isChecked());
    EXPECT_GT(scriptLevel(), 0);

    // Both buttons may be off together, which an exclusive QButtonGroup would not allow; the text
    // then returns to the baseline.
    scripts.button(TextController::Superscript)->setChecked(false);
    controller.setSuperSubscript(TextController::Superscript);
    EXPECT_EQ(scriptLevel(), 0);
}

} // namespace

// The editor's answers to the inspector panes, the text strip and the open text editor: the
// panels a pane opens, text and bullet types of the one selected text as undoable edits, the
// dash-style menu, the strip's font sample and the editor's "Create Link..." item.
#include "CanvasToolFixture.h"

#include "Draftboard/insert/EditorObjectCallbacks.h"
#include "Draftboard/panels/ColorPanel.h"
#include "Draftboard/panels/FontController.h"
#include "Draftboard/panels/LineWidthController.h"
#include "Draftboard/panels/ShadowController.h"
#include "Draftboard/panels/TextController.h"
#include "Slidework/text/TGBulletedText.h"
#include "Slidework/text/TGTextView.h"

#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// The panels are shared by the whole process, so the colour panel is closed before and after each
// test, and the line width and shadow controllers are released before the base class tears down.
class EditorAnswerTest : public CanvasToolFixture
{
protected:
    void SetUp() override
    {
        CanvasToolFixture::SetUp();
        ColorPanel::sharedInstance().close();
    }
    void TearDown() override
    {
        LineWidthController::releaseSharedController();
        ShadowController::releaseSharedController();
        ColorPanel::sharedInstance().close();
        CanvasToolFixture::TearDown();
    }
    // A plain body text holding the string, on the slide; its ID.
    quint64 addText(const QString &string)
    {
        auto text = std::make_unique<TGText>(slideController().slideLayerController()->contentView());
        text->setFrame(QRectF(200, 500, 600, 120));
        QTextDocument document;
        QTextCursor cursor(&document);
        // The first character is set at 20 points and the rest at 44, in the same face, so a test
        // can tell which character a size was read from. In "Hello" the H has 20 and "ello" has
        // 44.
        QTextCharFormat small;
        small.setFont(QFont(QStringLiteral("Serif"), 20));
        QTextCharFormat large = small;
        large.setFontPointSize(44);
        cursor.insertText(string.left(1), small);
        cursor.insertText(string.mid(1), large);
        // For an empty string no attributed text is set at all, which leaves the text object as it
        // was constructed.
        if (!string.isEmpty())
            text->setCustomAttributedText(&document);
        // Ownership goes to the editor, so callers keep only the ID.
        return editor().insertScreenObject(std::move(text), QStringLiteral("Text"));
    }
    // Look the object up again after each edit, undo or redo: a change of text type can put a
    // different object under the same ID, and an older pointer must not be used then.
    TGScreenObject *objectWithID(quint64 id) { return slide().objectForID(id); }
};

TEST_F(EditorAnswerTest, APaneOpensTheLineWidthColourOrShadowPanelByNameAndNothingElse)
{
    openSlideWithThreeObjects();
    struct Row
    {
        const char *name;
        bool lineWidth, colour, shadow;
    };
    // The last two rows must open nothing. "Color" differs from "color" only in its capital, so
    // names are matched with their case.
    for (const Row &row : { Row { "line width", true, false, false }, Row { "color", false, true, false },
             Row { "shadow", false, false, true }, Row { "Color", false, false, false },
             Row { "", false, false, false } }) {
        editor().inspectorPropertiesRequestsOpenDialogNamed(nullptr, QString::fromLatin1(row.name));
        EXPECT_EQ(LineWidthController::isVisible(), row.lineWidth) << row.name;
        EXPECT_EQ(ColorPanel::sharedInstance().isVisible(), row.colour) << row.name;
        EXPECT_EQ(ShadowController::isVisible(), row.shadow) << row.name;
        // Put away within the loop, because a panel left open by one row would break the next: the
        // "color" row expects the line width panel to be hidden.
        LineWidthController::releaseSharedController();
        ShadowController::releaseSharedController();
        ColorPanel::sharedInstance().close();
    }
}

TEST_F(EditorAnswerTest, ATextTypeFromThePaneConvertsTheOneSelectedTextUnderItsIDAndUndoBringsItBack)
{
    openSlideWithThreeObjects();
    const quint64 id = addText(QStringLiteral("Red\nGreen"));
    slide().deselectAllObjects();
    objectWithID(id)->select();
    // Drops the steps recorded while the text was being added, so that the single undo below can
    // only take back the type change.
    undo().removeAllActions();
    // The whole slide as XML, so the comparisons after undo also catch side effects on the other
    // objects.
    const QString before = slideXML();

    editor().textPropertiesTextTypeDidChange(nullptr, TGText::AnswerChoices);
    auto *list = dynamic_cast<TGBulletedText *>(objectWithID(id));
    ASSERT_TRUE(list) << "a plain text becoming answer choices is a list now";
    // An object cannot change its C++ class, so the list is a new object, and the selection has to
    // be carried over to it.
    EXPECT_TRUE(list->isSelected());
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Text Type"));
    // Three objects from the opening plus the added text make four; five would mean that the list
    // was put beside the text instead of in its place.
    EXPECT_EQ(slide().contents().size(), 4u);

    undo().undo();
    auto *restored = objectWithID(id);
    ASSERT_TRUE(restored);
    EXPECT_FALSE(dynamic_cast<TGBulletedText *>(restored));
    // Converted to std::string so that a failure prints readable XML.
    EXPECT_EQ(slideXML().toStdString(), before.toStdString());
    undo().redo();
    EXPECT_TRUE(dynamic_cast<TGBulletedText *>(objectWithID(id)));

    // A type of the same kind changes in place; undo gives the old type back.
    undo().undo();
    // The undo before this made the object a plain text again, and a heading is still a TGText, so
    // no conversion is involved this time.
    editor().textPropertiesTextTypeDidChange(nullptr, TGText::Heading);
    // A cast to a reference throws if the object is of another class, which fails the test instead
    // of dereferencing null.
    EXPECT_EQ(dynamic_cast<TGText &>(*objectWithID(id)).typeOfText(), TGText::Heading);
    undo().undo();
    EXPECT_EQ(slideXML().toStdString(), before.toStdString());

    // Two objects selected: nothing changes.
    slide().objectAtIndex(0)->select();
    editor().textPropertiesTextTypeDidChange(nullptr, TGText::AnswerChoices);
    EXPECT_FALSE(dynamic_cast<TGBulletedText *>(objectWithID(id)));
}

TEST_F(EditorAnswerTest, TheBulletTypeIsTheOneSelectedListsOwnElseUppercaseAlpha)
{
    openSlideWithThreeObjects();
    const quint64 plainID = addText(QStringLiteral("Plain"));
    const quint64 listID = addText(QStringLiteral("One\nTwo"));
    slide().deselectAllObjects();
    objectWithID(listID)->select();
    editor().textPropertiesTextTypeDidChange(nullptr, TGText::AnswerChoices);
    auto *list = dynamic_cast<TGBulletedText *>(objectWithID(listID));
    ASSERT_TRUE(list);
    // Deliberately different from UppercaseAlpha, the fallback; otherwise the last row could not
    // tell the list's own type from the default.
    list->setBulletType(TGBulletTypes::DiamondBullet);

    struct Row
    {
        const char *selection;
        QList<quint64> selected;
        TGBulletTypes::BulletType shown;
    };
    // The third row contains the list and still expects the fallback: a second selected object is
    // enough to hide the list's own type. The row with the list alone must stay last, because the
    // edit after the loop acts on the selection it leaves.
    for (const Row &row : { Row { "nothing", {}, TGBulletTypes::UppercaseAlpha },
             Row { "a plain text", { plainID }, TGBulletTypes::UppercaseAlpha },
             Row { "a list and a text", { listID, plainID }, TGBulletTypes::UppercaseAlpha },
             Row { "the list", { listID }, TGBulletTypes::DiamondBullet } }) {
        slide().deselectAllObjects();
        for (quint64 id : row.selected)
            objectWithID(id)->select();
        EXPECT_EQ(editor().bulletTypeForTextProperties(nullptr), row.shown) << row.selection;
    }

    // Empties the history, so the undo below takes back the bullet type and returns to
    // DiamondBullet, not to an earlier state.
    undo().removeAllActions();
    editor().textPropertiesBulletTypeDidChange(nullptr, TGBulletTypes::DecimalNumber);
    EXPECT_EQ(dynamic_cast<TGBulletedText &>(*objectWithID(listID)).bulletType(), TGBulletTypes::DecimalNumber);
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Bullet Type"));
    undo().undo();
    EXPECT_EQ(dynamic_cast<TGBulletedText &>(*objectWithID(listID)).bulletType(), TGBulletTypes::DiamondBullet);
}

TEST_F(EditorAnswerTest, TheDashStyleMenuTagsItsFiveItemsWithTheirStyles)
{
    QComboBox button;
    button.resize(120, 24);
    // An item already in the button must be replaced, not added to: the count below would be 6 if
    // it survived.
    button.addItem(QStringLiteral("left over"));
    editor().linePropertiesApplyDashStyleMenuToPopupButton(nullptr, &button);
    ASSERT_EQ(button.count(), 5);
    // Each item's data equals its position, so the item at index 3 carries style 3, and each one
    // also needs an icon.
    for (int style = 0; style < 5; ++style) {
        EXPECT_EQ(button.itemData(style).toInt(), style);
        EXPECT_FALSE(button.itemIcon(style).isNull());
    }
    // A null button must be accepted. There is nothing to compare; returning without a crash is
    // the check.
    editor().linePropertiesApplyDashStyleMenuToPopupButton(nullptr, nullptr);
}

TEST_F(EditorAnswerTest, TheStripShowsTheFontOfTheSelectionOrOfTheLastCharacter)
{
    openSlideWithThreeObjects();
    const quint64 id = addText(QStringLiteral("Hello"));
    auto &text = dynamic_cast<TGText &>(*objectWithID(id));
    // Puts the text controls in place first, since the strip is fetched from the slide controller
    // next; the call with false at the end takes them away again.
    slideController().applyTextControlsToControlBox(true);
    TextController *strip = slideController().textController();
    ASSERT_TRUE(strip);
    EditorObjectCallbacks callbacks(editor());
    // Reads the attributes anew on each call. The size is kept as a string with six decimals,
    // hence "20.000000".
    const auto shownSize
        = [&] { return strip->fontController()->fontAttributes().value(FontAttributeKeys::Size).toString(); };

    // This range covers just the H, the one character at 20 points.
    callbacks.textObjectDidSelectTextInRange(&text, TGTextRange { 0, 1 });
    EXPECT_EQ(shownSize(), QStringLiteral("20.000000"));
    // An empty range at the start of the text. The expected 44 comes from the final "o", which
    // shows that the font is not taken from the character beside the insertion point.
    callbacks.textObjectDidSelectTextInRange(&text, TGTextRange { 0, 0 });
    EXPECT_EQ(shownSize(), QStringLiteral("44.000000")) << "an insertion point shows the last character's font";
    EXPECT_FALSE(strip->fontController()->fontAttributes().value(FontAttributeKeys::Face).toString().isEmpty());

    // With no characters there is no font to show, and the attributes left from "Hello" must go
    // instead of lingering in the strip.
    const quint64 emptyID = addText(QString());
    callbacks.textObjectDidSelectTextInRange(dynamic_cast<TGText *>(objectWithID(emptyID)), TGTextRange { 0, 0 });
    EXPECT_TRUE(strip->fontController()->fontAttributes().isEmpty()) << "an empty text clears the strip";
    slideController().applyTextControlsToControlBox(false);
}

TEST_F(EditorAnswerTest, TheEditorsMenuOffersCreateLinkOnceAndLosesItWithItsSeparatorWhenTheTextEmpties)
{
    openSlideWithThreeObjects();
    const quint64 id = addText(QStringLiteral("Link me"));
    auto &text = dynamic_cast<TGText &>(*objectWithID(id));
    EditorObjectCallbacks callbacks(editor());
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    // Lists the menu as it is at the time of the call, with a separator shown as "-", so that a
    // stray separator fails the comparison just as a stray item does.
    const auto titles = [&] {
        QStringList list;
        for (const QAction *item : menu.actions())
            list << (item->isSeparator() ? QStringLiteral("-") : item->text());
        return list;
    };

    // Called twice on the same menu, as when a menu is reused: the second call must add neither
    // another item nor another separator.
    callbacks.textObjectTextViewContextMenu(&text, &menu);
    callbacks.textObjectTextViewContextMenu(&text, &menu);
    EXPECT_EQ(
        titles(), (QStringList { QStringLiteral("Copy"), QStringLiteral("-"), QStringLiteral("Create Link...") }));

    // The text is emptied after the item was added, so the next call has to take out both the item
    // and its separator while leaving Copy, which the editor did not add.
    const QTextDocument emptied;
    text.setCustomAttributedText(&emptied);
    callbacks.textObjectTextViewContextMenu(&text, &menu);
    EXPECT_EQ(titles(), QStringList { QStringLiteral("Copy") });
}

} // namespace

/*
 * Drives text objects through editing sessions with synthetic key events and checks what comes
 * back through the text itself, a recording delegate and sampled pixels. The sessions open an
 * editor widget on the text's own document, and deselecting the text closes it again. Dynamic
 * texts are filled from their delegate or from the state kept in a settings file, and they ask as
 * soon as their type is set, so a test has to write the state and prepare the delegate before
 * that. The settings file and the link opener outlast a single test, which is why a fixture resets
 * them.
 */
#include "Slidework/text/TGText.h"

#include "Slidework/links/TGLinkOpener.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/text/TGTextEditingDelegate.h"
#include "Slidework/text/TGTextNode.h"
#include "Slidework/text/TGTextView.h"
#include "Testkit/TGTestSupport.h"
#include "Toolbelt/RelaySettings.h"
#include "Toolbelt/TGRTFFormat.h"
#include "Widgetry/TGView.h"

#include "TGTextTestSupport.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace {

using TGTextTest::formatAt;
using TGTextTest::pinnedFormat;
using TGTextTest::pinnedText;

// A format without a foreground gives Qt's default brush, whose colour is black, so a black result
// alone doesn't prove that black was set.
QColor colorAt(const QTextDocument &document, int index)
{
    return formatAt(document, index).foreground().color();
}

// Records every callback a text object sends, and answers dynamic texts from fixed strings.
class RecordingDelegate : public TGScreenObjectChangeDelegate,
                          public TGTextObjectContextMenuDelegate,
                          public TGTextObjectSelectionDelegate,
                          public TGTextTest::DynamicTextSource
{
public:
    // Codes are kept in call order, so comparing the whole list with an expected one also catches
    // a message sent twice or one too many.
    void screenObjectDidChange(TGScreenObject *object, TGScreenObjectChange code) override { changes.append(code); }
    void textObjectTextViewContextMenu(TGText *textObject, QMenu *menu) override
    {
        ++menuCalls;
        // Kept for comparing addresses; the recorder doesn't own the menu.
        lastMenu = menu;
    }
    void textObjectDidSelectTextInRange(TGText *textObject, const TGTextRange &range) override
    {
        selections.append(range);
    }

    QList<int> changes;
    int menuCalls = 0;
    QMenu *lastMenu = nullptr;
    QList<TGTextRange> selections;
};

// Only the change callback: a delegate that can't fill dynamic texts.
class ChangeOnlyDelegate : public TGScreenObjectChangeDelegate
{
public:
    void screenObjectDidChange(TGScreenObject *object, TGScreenObjectChange code) override { changes.append(code); }
    QList<int> changes;
};

// Sends a key press and release per character straight to the editor, so its own key handling,
// growth and callbacks run as they do for a user, which setting the string would bypass.
void typeText(TGTextView *editor, const QString &text)
{
    QTest::keyClicks(editor, text);
}

// The delegate goes in before the type, because setting a dynamic type asks the delegate for
// content at once. The text that comes back therefore already shows the answer and no longer the
// words in shown.
std::unique_ptr<TGText> dynamicText(TGText::TextType type, TGScreenObjectDelegate *delegate, const QString &shown)
{
    auto text = std::make_unique<TGText>(nullptr, pinnedText(shown, 24).get());
    text->setDelegate(delegate);
    text->setFrame(QRectF(10, 10, 400, 80));
    text->setTextType(type);
    return text;
}

// The settings file is removed before a test as well as after it, so that a run which stopped
// halfway can't pass its state on to the next.
class TGTextEditingTest : public testing::Test
{
protected:
    void SetUp() override { QFile::remove(RelaySettings::defaultFilePath()); }
    void TearDown() override
    {
        QFile::remove(RelaySettings::defaultFilePath());
        // Replaces a test's opener with an empty function, since its lambda may refer to a local
        // variable of the test that has just ended.
        TGLinkOpener::setURLOpener({});
    }

    // Must be called before the text that should see the state gets its type. A failed assertion
    // returns from this helper alone, so the calling test records the failure and runs on.
    static void setState(const QString &state)
    {
        RelaySettings settings;
        settings.setState(state);
        ASSERT_TRUE(settings.saveToDefaultFile());
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Opening and closing the editor

TEST_F(TGTextEditingTest, PlaceholderOpensEmptyAndComesBackWhenOnlyBlanksWereTyped)
{
    RecordingDelegate delegate;
    TGText text;
    text.setDelegate(&delegate);
    text.setFrame(QRectF(100, 100, 300, 80));
    // Selected first, so that the later check shows that opening the editor takes the selection
    // away.
    text.select();

    text.performDoubleClickAction();
    TGTextView *editor = text.textView();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->document(), text.customText()); // what the user types is the display text
    EXPECT_TRUE(editor->string().isEmpty());
    EXPECT_FALSE(text.isSelected()); // no handles while editing
    // Selecting again during the session must be refused as well, not just cleared once at the
    // opening.
    text.select();
    EXPECT_FALSE(text.isSelected());

    // Three blanks make the document non-empty, yet they don't count as user data: closing the
    // editor brings the placeholder string back, and the end of editing is still reported once.
    typeText(editor, QStringLiteral("   "));
    text.deselect();
    EXPECT_EQ(text.textView(), nullptr);
    EXPECT_FALSE(text.containsUserData());
    EXPECT_EQ(text.string(), TGText::standardPlaceholderString());
    EXPECT_EQ(delegate.changes, QList<int> { TGScreenObjectTextEditingDidEndChange });
}

TEST_F(TGTextEditingTest, TypedWordIsKeptAndTheDelegateHearsOfEveryStep)
{
    RecordingDelegate delegate;
    TGText text;
    text.setDelegate(&delegate);
    text.setFrame(QRectF(100, 100, 300, 80));
    text.setColor(QColor(Qt::red));
    text.enableTextEditing();
    TGTextView *editor = text.textView();
    ASSERT_NE(editor, nullptr);
    // Typing attributes apply to characters typed afterwards, so they are set before the first
    // key.
    editor->setTypingAttributes(pinnedFormat(24));

    typeText(editor, QStringLiteral("Hello"));
    // How many times the menu callback comes is left open; what matters is that it came, and with
    // the editor's own menu.
    EXPECT_GT(delegate.menuCalls, 0);
    EXPECT_EQ(delegate.lastMenu, editor->menu());
    ASSERT_FALSE(delegate.selections.isEmpty());
    // A range is a start and a length: five letters typed leave the caret at 5 with nothing
    // selected, while { 1, 3 } below covers "ell".
    EXPECT_EQ(delegate.selections.last(), (TGTextRange { 5, 0 }));
    editor->setSelectedRange({ 1, 3 });
    EXPECT_EQ(delegate.selections.last(), (TGTextRange { 1, 3 }));

    text.deselect();
    EXPECT_TRUE(text.containsUserData());
    EXPECT_EQ(text.string(), QStringLiteral("Hello"));
    EXPECT_EQ(delegate.changes, QList<int> { TGScreenObjectTextEditingDidEndChange });
}

TEST_F(TGTextEditingTest, EditingOpensAtTheEndOfAUserTextWithoutTrailingLineEnds)
{
    TGText text(nullptr, pinnedText(QStringLiteral("Line one\n\n"), 24).get());
    text.setFrame(QRectF(0, 0, 400, 200));
    text.enableTextEditing();
    ASSERT_NE(text.textView(), nullptr);
    // The two trailing line ends go when the editor opens, not when it closes. "Line one" has 8
    // characters, so the cursor at 8 stands right behind the last letter.
    EXPECT_EQ(text.string(), QStringLiteral("Line one"));
    EXPECT_EQ(text.textView()->cursorPosition(), 8);
    text.deselectAndUpdateDelegate(false);
    EXPECT_EQ(text.string(), QStringLiteral("Line one"));
    EXPECT_TRUE(text.containsUserData());
}

TEST_F(TGTextEditingTest, FreeingATextWhileEditingTellsTheDelegateNothing)
{
    // Declared before the text and so destroyed after it: a callback sent while the text is being
    // freed would be recorded here and fail the test.
    RecordingDelegate delegate;
    auto text = std::make_unique<TGText>();
    text->setDelegate(&delegate);
    text->enableTextEditing();
    ASSERT_NE(text->textView(), nullptr);
    text.reset();
    EXPECT_TRUE(delegate.changes.isEmpty());
}

TEST_F(TGTextEditingTest, EditorSurvivesItsViewAndItsDocumentBeingReplaced)
{
    // Held by pointer so that the view can be destroyed while the text that uses it lives on.
    auto view = std::make_unique<QWidget>();
    view->resize(800, 600);
    TGText text(view.get());
    text.setFrame(QRectF(10, 10, 300, 80));
    text.enableTextEditing();
    ASSERT_NE(text.textView(), nullptr);
    EXPECT_EQ(text.textView()->parentWidget(), view.get());

    // Whoever replaces the display text while editing, the editor follows it.
    text.setCustomAttributedText(pinnedText(QStringLiteral("Replaced"), 24).get());
    // The editor is fetched again after the replacement instead of being kept in a variable, so
    // the test holds whether or not it is still the same widget.
    ASSERT_NE(text.textView(), nullptr);
    EXPECT_EQ(text.textView()->document(), text.customText());
    typeText(text.textView(), QStringLiteral("!"));
    // Looks for the mark anywhere in the string, as the cursor's place after a replacement isn't
    // part of this test.
    EXPECT_TRUE(text.string().contains(QLatin1Char('!')));

    // The window goes first: the text carries on without an editor.
    view.reset();
    // A Qt widget deletes its children, so the editor has gone with the view. The text must have
    // noticed, or deselect() would work on a dead pointer.
    EXPECT_EQ(text.textView(), nullptr);
    text.deselect();
    EXPECT_TRUE(text.string().contains(QStringLiteral("Replaced")));
}

TEST_F(TGTextEditingTest, ScrollableTextEndsEditingWithItsScrollViewsFrame)
{
    QWidget view;
    view.resize(800, 600);
    RecordingDelegate delegate;
    TGText text(&view);
    text.setDelegate(&delegate);
    text.setScrollable(true);
    text.setFrame(QRectF(10, 10, 300, 80));
    text.enableTextEditing();
    TGTextView *editor = text.textView();
    ASSERT_NE(editor, nullptr);
    TGTextScrollView *scrollView = editor->enclosingScrollView();
    ASSERT_NE(scrollView, nullptr);
    // The scroller's width is added to the 300 of the text, so the lines keep the full width of
    // the frame to wrap in.
    EXPECT_EQ(scrollView->frame(), QRectF(10, 10, 300 + scrollView->scrollerWidth(), 80));

    // The editor grows inside the scroll view; the scroll view keeps the frame the user sees.
    editor->setTypingAttributes(pinnedFormat(24));
    typeText(editor, QStringLiteral("one two three four five six seven eight nine ten eleven twelve"));
    // While editing, the text's frame follows the grown editor and not the 80 high scroll view.
    EXPECT_GT(text.frame().height(), 80);

    text.deselect();
    EXPECT_EQ(text.textView(), nullptr);
    // Closing drops both the growth and the scroller's width, so an edit leaves the box as it was
    // on the slide.
    EXPECT_EQ(text.frame(), QRectF(10, 10, 300, 80));
    EXPECT_EQ(delegate.changes, QList<int> { TGScreenObjectTextEditingDidEndChange });
}

TEST_F(TGTextEditingTest, FrameGrowsDownwardsWhileTypingAndNeverNarrows)
{
    TGText text;
    text.setFrame(QRectF(50, 60, 200, 40));
    text.enableTextEditing();
    TGTextView *editor = text.textView();
    ASSERT_NE(editor, nullptr);
    editor->setTypingAttributes(pinnedFormat(24));
    typeText(editor, QStringLiteral("one"));
    EXPECT_EQ(text.frame(), QRectF(50, 60, 200, 40)); // fits: the minimum height stays

    typeText(editor, QStringLiteral(" two three four five six seven eight nine ten"));
    const QRectF grown = text.frame();
    EXPECT_EQ(grown.topLeft(), QPointF(50, 60));
    EXPECT_EQ(grown.width(), 200);
    // The words no longer fit one line of 200, so the box grows; its top left corner and width
    // must stay as they were.
    EXPECT_GT(grown.height(), 60);
    EXPECT_EQ(editor->frame(), grown);

    // 48 characters were typed, so 40 backspaces leave "one two ", which would fit the first frame
    // again. The frame staying put thus comes from the rule and not from the text's length.
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(text.frame(), grown); // never shrinks while editing

    // Asking twice must give the same size: measuring may not disturb the layout that it measures.
    EXPECT_EQ(text.requiredSize(200), text.requiredSize(200));
    text.customText()->clear();
    // An empty text comes down to the minimum of 120 by 40 and doesn't take up the 500 it is
    // offered.
    EXPECT_EQ(text.requiredSize(500), QSizeF(120, 40));
}

TEST_F(TGTextEditingTest, LinksOpenOnlyThroughTheLinkGate)
{
    QList<QUrl> opened;
    TGLinkOpener::setURLOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    TGText text(nullptr, pinnedText(QStringLiteral("See the site"), 24).get());
    text.enableTextEditing();
    ASSERT_NE(text.textView(), nullptr);

    // Calls the click handler directly, with 4 as the index of the clicked character, so no mouse
    // position has to be worked out.
    EXPECT_TRUE(text.textViewClickedOnLinkAtIndex(text.textView(), QStringLiteral("https://example.org/a"), 4));
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org/a")) });

    // Starts after the accepted link, so the message found in it belongs to the refused one.
    TGLogCapture log;
    // A refused link still answers true, as a handled click does. The refusal shows in the
    // unchanged count of opened addresses and in the log.
    EXPECT_TRUE(text.textViewClickedOnLinkAtIndex(text.textView(), QStringLiteral("file:///bin/sh"), 4));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("Failed to open link: file:///bin/sh")));
}

// ---------------------------------------------------------------------------------------------
// Dynamic texts

TEST_F(TGTextEditingTest, StateTitleTable)
{
    RecordingDelegate delegate;
    struct Case
    {
        const char *title;
        const char *location;
        const char *expected;
    };
    // A known state name at the start is cut off, one space after it goes, and the capitalized
    // location and a space are put in front. "Georgia  Review" with "utah" leaves " Review" after
    // the cut, hence the two spaces in "Utah  Review". "Texas" with "iowa" leaves nothing, and
    // then no space is added either.
    const Case cases[] = {
        { "Texas Mathematics Review", "new mexico", "New Mexico Mathematics Review" },
        { "texas Review", "ohio", "Ohio Review" }, // state names are found without regard to case
        { "Ohio Review", "Ohio", "Ohio Review" }, // already begins with it: untouched
        { "Quarterly Review", "north dakota", "North Dakota Quarterly Review" }, { "Texas", "iowa", "Iowa" },
        { "Texas Review", "", "Texas Review" }, // no location: the title keeps its state
        { "Georgia  Review", "utah", "Utah  Review" }, // one leading space goes
    };
    for (const Case &testCase : cases) {
        const auto text = dynamicText(TGText::StateTitle, &delegate, QString::fromUtf8(testCase.title));
        text->setStateTitleTextUsingLocation(QString::fromUtf8(testCase.location));
        // The rows share this line, so the title and location are printed to tell which one
        // failed.
        EXPECT_EQ(text->string(), QString::fromUtf8(testCase.expected)) << testCase.title << " / " << testCase.location;
    }

    // Longer words get a capital and lower case after it, while words of a single letter stay as
    // they are.
    EXPECT_EQ(TGText::capitalizeWords(QStringLiteral("NEW yORK a b")), QStringLiteral("New York a b"));
    EXPECT_EQ(TGText::capitalizeWords(QStringLiteral("x")), QStringLiteral("x"));
}

TEST_F(TGTextEditingTest, StateTitleFollowsTheSuiteSettingsAndKeepsItsLook)
{
    setState(QStringLiteral("oregon"));
    RecordingDelegate delegate;
    auto text = std::make_unique<TGText>(nullptr, pinnedText(QStringLiteral("Texas Review"), 30, Qt::blue).get());
    text->setDelegate(&delegate);
    // Setting the type reads "oregon" from the settings file and rewrites the title, with no
    // further call needed.
    text->setTextType(TGText::StateTitle);
    EXPECT_EQ(text->string(), QStringLiteral("Oregon Review"));
    EXPECT_EQ(colorAt(*text->customText(), 0), QColor(Qt::blue));
    EXPECT_FALSE(text->isReadOnly()); // a state title can be edited
    EXPECT_TRUE(text->isScrollable());
    // A filled-in state is not the user's own writing, so the placeholder is rewritten along with
    // the display text and the text still counts as untouched.
    EXPECT_FALSE(text->containsUserData());
    EXPECT_EQ(Toolbelt::plainString(*text->placeholderText()), QStringLiteral("Oregon Review"));

    // An empty title takes the placeholder's look with the location as its text.
    TGText empty;
    empty.setDelegate(&delegate);
    empty.customText()->clear();
    empty.setStateTitleTextUsingLocation(QStringLiteral("maine"));
    EXPECT_EQ(empty.string(), QStringLiteral("Maine"));
}

TEST_F(TGTextEditingTest, CategoryAndStandardsTextsComeFromTheDelegate)
{
    setState(QStringLiteral("Texas"));
    RecordingDelegate delegate;
    delegate.categoryText = QStringLiteral("Fractions\nDecimals");
    delegate.standardsText = QStringLiteral("Place value");

    const auto category = dynamicText(TGText::CategoryPlaceholder, &delegate, QStringLiteral("Old"));
    EXPECT_EQ(category->string(), QStringLiteral("Fractions\nDecimals"));
    // Unlike a state title, a category text can't be edited, since its words belong to the
    // delegate.
    EXPECT_TRUE(category->isReadOnly());
    EXPECT_FALSE(category->isEmptyDynamicTemplate());

    const auto standards = dynamicText(TGText::StandardsPlaceholder, &delegate, QStringLiteral("Old"));
    EXPECT_EQ(standards->string(), QStringLiteral("Place value"));
    // The location passed on is the state from the settings file, and creating the text has asked
    // exactly once.
    EXPECT_EQ(delegate.standardsLocations, QStringList { QStringLiteral("Texas") });

    // Empty answers show the template words, and such texts count as empty templates.
    delegate.categoryText.clear();
    // The text holds the last answer until it is told to ask again, so changing the delegate's
    // string needs this call.
    category->updateDynamicContent();
    EXPECT_EQ(category->string(), QStringLiteral("Categories"));
    EXPECT_TRUE(category->isEmptyDynamicTemplate());

    // Without a location the delegate isn't asked at all.
    ASSERT_TRUE(standards->refreshContentUsingLocation(QString()));
    EXPECT_EQ(standards->string(), QStringLiteral("Standards"));
    // Still the one request from the creation, which shows that the template word came without
    // asking.
    EXPECT_EQ(delegate.standardsLocations.size(), 1);
    EXPECT_TRUE(standards->isEmptyDynamicTemplate());
}

TEST_F(TGTextEditingTest, DynamicTextWithoutASourceKeepsItsTextAndSaysWhy)
{
    ChangeOnlyDelegate delegate;
    TGText text(nullptr, pinnedText(QStringLiteral("Kept"), 24).get());
    text.setDelegate(&delegate);
    TGLogCapture log;
    // Setting the type asks for content and updateDynamicContent() asks again, so the log below
    // holds the message twice.
    text.setTextType(TGText::CategoryPlaceholder);
    text.updateDynamicContent();
    EXPECT_EQ(text.string(), QStringLiteral("Kept"));
    EXPECT_EQ(log.count(QStringLiteral(
                  "TGText refreshContentUsingLocation - delegate must conform to TGDynamicTextObjectProtocol.")),
        2);
    QString failure;
    // The explicit refresh reports the same problem to its caller, through a false result and a
    // filled message.
    EXPECT_FALSE(text.refreshContentUsingLocation(QStringLiteral("Texas"), &failure));
    EXPECT_FALSE(failure.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Presentation view

TEST_F(TGTextEditingTest, PresentationViewOnlyForOverflowingDynamicTexts)
{
    RecordingDelegate delegate;
    QString longText;
    for (int i = 0; i < 12; ++i)
        longText += QStringLiteral("Standard number %1\n").arg(i);
    // Trimming drops the last line end, so the text has twelve lines, far more than the 80 high
    // box holds, and no empty one after them.
    delegate.standardsText = longText.trimmed();
    setState(QStringLiteral("Texas"));

    const auto overflowing = dynamicText(TGText::StandardsPlaceholder, &delegate, QStringLiteral("x"));
    const QRectF frameBefore = overflowing->frame();
    // Selected so that the check below can show that presenting clears the selection.
    overflowing->select();
    overflowing->showPresentationControl();
    ASSERT_NE(overflowing->textView(), nullptr);
    EXPECT_NE(overflowing->textView()->enclosingScrollView(), nullptr);
    EXPECT_FALSE(overflowing->textView()->isEditable());
    EXPECT_TRUE(overflowing->isShowingPresentationControl());
    EXPECT_FALSE(overflowing->isSelected());
    overflowing->deselect(); // the view stays while presenting
    EXPECT_NE(overflowing->textView(), nullptr);
    overflowing->hidePresentationControl();
    EXPECT_EQ(overflowing->textView(), nullptr);
    // The frame must come back exactly, since presenting is just a way of looking at the text. For
    // the same reason the delegate gets no end-of-editing message.
    EXPECT_EQ(overflowing->frame(), frameBefore);
    EXPECT_TRUE(delegate.changes.isEmpty());

    delegate.standardsText = QStringLiteral("Short");
    const auto fitting = dynamicText(TGText::StandardsPlaceholder, &delegate, QStringLiteral("x"));
    fitting->showPresentationControl();
    EXPECT_EQ(fitting->textView(), nullptr);

    delegate.categoryText.clear();
    const auto emptyTemplate = dynamicText(TGText::CategoryPlaceholder, &delegate, QStringLiteral("x"));
    // The box is made small on purpose: the text counts as an empty template, so nothing is
    // presented.
    emptyTemplate->setSize(QSizeF(120, 40));
    emptyTemplate->showPresentationControl();
    EXPECT_EQ(emptyTemplate->textView(), nullptr);

    // The counterpart of the first case: this text overflows too, but it isn't dynamic and so gets
    // no view.
    TGText plain(nullptr, pinnedText(longText, 24).get());
    plain.setSize(QSizeF(120, 40));
    plain.showPresentationControl();
    EXPECT_EQ(plain.textView(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Look

TEST_F(TGTextEditingTest, MainRunsTakeTheColourAndOthersTheAccent)
{
    // Ten black letters take indexes 0 to 9 and three red ones 10 to 12, so the checks at 9 and 10
    // lie on either side of the border between the two runs.
    auto document = pinnedText(QStringLiteral("abcdefghij"), 24, Qt::black);
    QTextCursor cursor(document.get());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat red = pinnedFormat(24);
    red.setForeground(QColor(255, 0, 0));
    cursor.insertText(QStringLiteral("xyz"), red);
    TGText text(nullptr, document.get());
    // Cleared first, so that finding it set at the end proves that the colour change set it.
    text.setStyleCompatibleAttributesHaveBeenModified(false);

    text.setColorAccentColor(QColor(Qt::blue), QColor(255, 165, 0));
    EXPECT_EQ(colorAt(*text.customText(), 0), QColor(Qt::blue));
    EXPECT_EQ(colorAt(*text.customText(), 9), QColor(Qt::blue));
    EXPECT_EQ(colorAt(*text.customText(), 10), QColor(255, 165, 0));
    EXPECT_EQ(colorAt(*text.customText(), 12), QColor(255, 165, 0));
    EXPECT_TRUE(text.styleCompatibleAttributesHaveBeenModified());
}

TEST_F(TGTextEditingTest, LookAppliesOnceToUserTextAndAlwaysToThePlaceholder)
{
    TGSlideLayersDataSource look;
    look.createDefaultAttributedTextNodes();
    TGTextNode *body = look.attributedTextNodeForTemplateTextType(TGText::Body1);
    ASSERT_NE(body, nullptr);
    body->setColor(QColor(0, 128, 0));
    body->setFontName(QStringLiteral("DejaVu Serif"));
    // Starts from no marked attributes and then marks colour and font family; the point size is
    // left unmarked.
    body->resetAppliedStyleAttributeIndexes();
    body->applyToStyleAttributeIndex(true, TGTextNode::ColorAttributeIndex);
    body->applyToStyleAttributeIndex(true, TGTextNode::FontFamilyAttributeIndex);
    look.setShadowForAttributedTextNodes(TGShadow(QSizeF(3, -3), 2, QColor(0, 0, 0, 128)));

    TGText text(nullptr, pinnedText(QStringLiteral("Answer"), 24).get());
    // The flag decides whether a look may still change user text. It is cleared here, and the
    // first application sets it, so the magenta look further down no longer gets through.
    text.setStyleCompatibleAttributesHaveBeenModified(false);
    text.applyStyleAttributesUsingDataSource(&look);
    EXPECT_EQ(colorAt(*text.customText(), 0), QColor(0, 128, 0));
    EXPECT_TRUE(text.shadow().has_value());
    EXPECT_TRUE(text.styleCompatibleAttributesHaveBeenModified());

    body->setColor(QColor(Qt::magenta));
    text.applyStyleAttributesUsingDataSource(&look); // protected now
    EXPECT_EQ(colorAt(*text.customText(), 0), QColor(0, 128, 0));

    TGText placeholder;
    placeholder.applyStyleAttributesUsingDataSource(&look);
    EXPECT_EQ(colorAt(*placeholder.customText(), 0), QColor(Qt::magenta));
    // QTextCursor takes a non-const document, but the cursor is used for reading alone.
    QTextCursor cursor(const_cast<QTextDocument *>(placeholder.placeholderText()));
    // charFormat() describes the character before the cursor, so position 1 reads the first one.
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().fontFamilies().toStringList(), QStringList { QStringLiteral("DejaVu Serif") });
    EXPECT_EQ(cursor.charFormat().fontPointSize(), 68); // each run keeps its size
    EXPECT_FALSE(placeholder.containsUserData());
}

// ---------------------------------------------------------------------------------------------
// Drawing

namespace {

// Clips the area to the image, so one that reaches outside is counted as far as it overlaps. The
// right and bottom edges of a QRect are inclusive: a top of 170 with a height of 230 ends at row
// 399.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &matches)
{
    int count = 0;
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            if (matches(image.pixelColor(x, y)))
                ++count;
        }
    }
    return count;
}

// Draws on white, which none of the colour tests below matches, so what they count has been
// painted by the text.
QImage drawn(TGText &text, const QSize &size = QSize(600, 400))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    text.drawWithControlKnobs(&painter, true);
    return image;
}

// Leaves out the pale edges of smoothed letters: red mixed half with white is about (255, 128,
// 128) and doesn't count.
bool isReddish(const QColor &color)
{
    return color.red() > 150 && color.green() < 100 && color.blue() < 100;
}

bool isGreenish(const QColor &color)
{
    return color.green() > 100 && color.red() < 80 && color.blue() < 80;
}

// Takes black as well as mid greys, but not white or greys of 200 and lighter. The three channels
// must lie within 10 of red.
bool isGreyish(const QColor &color)
{
    return color.red() < 200 && std::abs(color.red() - color.green()) < 10 && std::abs(color.red() - color.blue()) < 10;
}

} // namespace

TEST_F(TGTextEditingTest, DrawingSampled)
{
    TGText text(nullptr, pinnedText(QStringLiteral("Red words here"), 36, Qt::red).get());
    text.setFrame(QRectF(100, 100, 300, 60));
    QImage image = drawn(text);
    EXPECT_GT(countPixels(image, QRect(100, 100, 300, 60), isReddish), 200);
    // The areas above and below keep a few rows away from the frame, which covers rows 100 to 159.
    EXPECT_EQ(countPixels(image, QRect(0, 0, 600, 95), isReddish), 0);
    EXPECT_EQ(countPixels(image, QRect(0, 170, 600, 230), isReddish), 0);
    EXPECT_EQ(countPixels(image, QRect(0, 0, 600, 400), isGreyish), 0); // user text: no border

    // Lines that don't fit the box are not drawn (the first always is).
    TGText twoLines(nullptr, pinnedText(QStringLiteral("First\nSecond"), 36, Qt::red).get());
    twoLines.setFrame(QRectF(100, 100, 300, 40));
    image = drawn(twoLines);
    EXPECT_GT(countPixels(image, QRect(100, 100, 300, 40), isReddish), 50);
    EXPECT_EQ(countPixels(image, QRect(100, 150, 300, 100), isReddish), 0);

    // Turned a quarter round its centre, the words stand upright in the same place.
    TGText turned(nullptr, pinnedText(QStringLiteral("Red words here"), 36, Qt::red).get());
    turned.setFrame(QRectF(100, 100, 300, 60));
    turned.setAngleOfRotation(90);
    image = drawn(turned);
    // The box turns round (250, 130), so 300 by 60 becomes 60 by 300: columns 220 to 280, rows -20
    // to 280. The left end of the old box is empty, and the words lie in the strip sampled next.
    EXPECT_EQ(countPixels(image, QRect(100, 100, 80, 60), isReddish), 0);
    EXPECT_GT(countPixels(image, QRect(220, 0, 60, 260), isReddish), 200);

    // A placeholder is outlined in grey, 5 points outside its frame.
    TGText placeholder;
    placeholder.setFrame(QRectF(100, 100, 300, 100));
    image = drawn(placeholder);
    // The outline's top edge runs at y 95 from x 95, 310 long; the sampled strip allows 2 more on
    // each side for the pen's width.
    EXPECT_GT(countPixels(image, QRect(95 - 2, 95 - 2, 310 + 4, 5), isGreyish), 100);

    // While editing on a view the canvas only marks the box, in green.
    QWidget view;
    view.resize(600, 400);
    TGText editing(&view, pinnedText(QStringLiteral("Red words here"), 36, Qt::red).get());
    editing.setFrame(QRectF(100, 100, 300, 60));
    editing.enableTextEditing();
    image = drawn(editing);
    EXPECT_GT(countPixels(image, QRect(90, 90, 320, 6), isGreenish), 100);
    // The editor widget shows the words now, so painting them on the canvas too would double them.
    EXPECT_EQ(countPixels(image, QRect(100, 100, 300, 60), isReddish), 0);
}

TEST_F(TGTextEditingTest, EditorSitsOnTheSlideViewAtItsScale)
{
    // The view is 800 by 600 for a slide of 1600 by 1200, so one slide unit is half a pixel.
    TGView view(QRectF(0, 0, 800, 600), QSizeF(1600, 1200), {});
    TGText text(&view, pinnedText(QStringLiteral("Scaled"), 24).get());
    text.setFrame(QRectF(400, 200, 600, 100));
    text.enableTextEditing();
    ASSERT_NE(text.textView(), nullptr);
    // geometry() is in the view's pixels, half of (400, 200, 600, 100), while the editor's frame()
    // stays in slide units.
    EXPECT_EQ(text.textView()->geometry(), QRect(200, 100, 300, 50));
    EXPECT_EQ(text.textView()->frame(), QRectF(400, 200, 600, 100));
    // Moving the text during editing must take the open editor along: (800, 400) on the slide is
    // (400, 200) in the view.
    text.moveTo(QPointF(800, 400));
    EXPECT_EQ(text.textView()->geometry().topLeft(), QPoint(400, 200));
}

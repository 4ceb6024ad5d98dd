// Applying a style: to the focused slide, question or activity from the style browser, by a drop
// on the canvas and from the canvas menu's quick styles, each an undoable edit of the canvas slide.
#include "CanvasEditFixture.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/presentation/CanvasToolManager.h"
#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Draftboard/styles/StylePicker.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGPopUpButton.h"
#include "Widgetry/TGProgressDialog.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

namespace {

const QColor StyleBackground(0, 160, 0);
// Blue differs from the red of the line openQuestions() draws, so a recoloured line cannot be
// mistaken for the old one.
const QColor StyleLineColor(0, 0, 255);

// A style whose look has a green background (under the content area's light wash), blue lines
// and a line width of 7.
void writeStyle(const QString &id)
{
    // The look is described by a slide data source, from which the style builds its document. The
    // identifier also serves as the title.
    TGSlideLayersDataSource look;
    look.setBackgroundColor(StyleBackground);
    look.setForegroundColor(StyleLineColor);
    look.setLineWidth(7.0f);
    TGStyle style(id);
    style.setTitle(id);
    // The document is a temporary that lives until the end of the statement, long enough for the
    // save.
    ASSERT_TRUE(StylesImportExportManager::saveStyleDocument(style.styleDocumentForDataSource(&look).get()));
}

std::unique_ptr<QMimeData> dragged(const QString &identifier)
{
    auto data = std::make_unique<QMimeData>();
    // The drag carries the identifier as UTF-8 bytes under the style type, whether or not the
    // library knows such a style.
    data->setData(TGStyleThumbnailPboardType, identifier.toUtf8());
    return data;
}

QStringList styleChildren(const TGXMLElement *slideElement)
{
    // Only direct children are read. An empty list means the slide names no style of its own and
    // follows its question or activity.
    QStringList identifiers;
    for (const TGXMLElement *child : slideElement->childElements()) {
        if (child->name() == QStringLiteral("Style"))
            identifiers << child->stringValue();
    }
    return identifiers;
}

// Gives each test a library with the style GREEN and helpers to open an activity and apply the
// style through the browser's menu. The browser, picker, defaults and progress dialog are shared
// by the whole process, so both set-up and tear-down bring them to rest.
class StyleApplyTest : public CanvasEditFixture
{
protected:
    static void drainThumbnailRefreshes()
    {
        // The refreshes are polled with the event loop running, for up to 30 seconds. As an
        // EXPECT, a timeout is reported without stopping the remaining set-up or tear-down.
        EXPECT_TRUE(QTest::qWaitFor(
            [] { return StylesImportExportManager::sharedInstance().thumbnailRefreshesInProgress() == 0; }, 30000));
    }
    void SetUp() override
    {
        // Refreshes started earlier are finished before the base fixture sets up its surroundings.
        drainThumbnailRefreshes();
        CanvasEditFixture::SetUp();
        writeStyle(QStringLiteral("GREEN"));
        // The browser lists it; its preview, which uses the progress dialog too, is done first.
        browser().refreshStyles();
        drainThumbnailRefreshes();
    }
    void TearDown() override
    {
        StylePicker::releaseStylePicker();
        // The quick styles are kept in the user defaults; without this the next test's picker
        // would not start with an empty list.
        TGUserDefaults::standardUserDefaults().removeObjectForKey(SampleStylesDefaultsKey);
        drainThumbnailRefreshes();
        TGProgressDialog::sharedInstance().closeDialog();
        // The base tear-down comes last, after the refreshes have ended and the dialog is closed.
        CanvasEditFixture::TearDown();
    }
    StyleLayoutController &browser() { return StyleController::sharedInstance().layoutController(); }

    // An activity of questions with the given numbers of slides; the first question's first
    // slide is on the canvas with a line on it, nothing recorded or undoable yet.
    void openQuestions(const QList<int> &slideCounts)
    {
        // Tests call this once per table row, so the working copy of the previous activity is
        // removed first.
        TGActivityFileManager::removeWorkingCopy();
        QString xml;
        for (int i = 0; i < slideCounts.size(); ++i)
            xml += questionXML(quint32(i + 1), QStringLiteral("YesNo"), slideCounts[i]);
        m_activityID = addLibraryActivity(QStringLiteral("Styles"), xml);
        ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(m_activityID)));
        // The canvas shows the focused slide, so the focus has to be set before clientSlide() is
        // asked for.
        manager().setFocusToFirstQuestion();
        TGSlide *slide = slideController().clientSlide();
        ASSERT_TRUE(slide);
        // Red and width 2 differ from the style's blue and width 7, so both properties show
        // whether the style was applied.
        auto line = std::make_unique<TGLine>(QColor(Qt::red), 2.0f, QPointF(200, 800));
        line->setStartPointAndEndPoint(QPointF(200, 800), QPointF(900, 850));
        addDirectly(*slide, std::move(line));
        // Clears the undo actions after the line was added, so that the next undo belongs to the
        // style; the modified flag is reset for the same reason.
        undo().removeAllActions();
        slideController().setSlideHasBeenModified(false);
    }

    // The browser's menu item of the scope, on the GREEN row.
    void applyFromBrowser(StyleApplicationScope scope)
    {
        // A negative row means the browser does not list the style, which ends the helper before a
        // menu is requested.
        const int row = browser().stylesArrayController()->rowOfIdentifier(QStringLiteral("GREEN"));
        ASSERT_GE(row, 0);
        std::unique_ptr<QMenu> menu = browser().menuForRow(row);
        ASSERT_TRUE(menu);
        for (QAction *item : menu->actions()) {
            // The scope number alone is not taken as proof of the right item; the title must also
            // begin with "Apply". Separators are passed over.
            if (!item->isSeparator() && item->data().toInt() == int(scope) && item->text().startsWith("Apply")) {
                ASSERT_TRUE(item->isEnabled());
                item->trigger();
                return;
            }
        }
        FAIL() << "no item for the scope";
    }

    // openQuestions() puts the line on the slide first, hence index 0. It is fetched on each call,
    // so no pointer is held across an apply or undo, and the result is null if another kind of
    // object is there.
    TGLine *canvasLine() { return dynamic_cast<TGLine *>(slideController().clientSlide()->objectAtIndex(0)); }
};

// Applies GREEN in each scope to an activity that already has styles at every level, then checks
// three things: which stored choices changed, what the canvas shows, and that one undo and one
// redo switch between both states.
TEST_F(StyleApplyTest, EachScopeNamesTheStyleWhereItsScopeSaysAndUndoRestoresTheCanvasSlide)
{
    const struct
    {
        const char *name;
        StyleApplicationScope scope;
        // The style ID expected on the activity after the apply; "OLD" means it was left alone.
        QString activityStyle;
        QStringList questionStyles; // questions 1 and 2 after the apply
        QStringList focusedSlideStyles; // the Style children of question 1's first slide
    } rows[] = {
        { "slide", StyleApplicationScope::Slide, "OLD", { "", "OLD2" }, { "GREEN" } },
        { "question", StyleApplicationScope::Question, "OLD", { "GREEN", "OLD2" }, {} },
        { "activity", StyleApplicationScope::Activity, "GREEN", { "", "" }, {} },
    };
    // The activity is built anew for each row, so no scope sees the result of another.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        openQuestions({ 2, 2 });
        // Stored choices made earlier: the activity's, the second question's, and a slide's own.
        manager().clientActivity()->setStyleID(QStringLiteral("OLD"));
        manager().questionAtIndex(1)->setStyleID(QStringLiteral("OLD2"));
        // The last slide of each question gets a style of its own, to show whether a wider scope
        // removes it.
        for (LocalQuestion *question : manager().questions())
            question->slideElements().last()->createAndAddChildNamedWithStringValue("Style", "PINNED");
        // Taken after all the preparations, as this is the state the undo must return to.
        const QString before = slideXML();

        applyFromBrowser(row.scope);

        EXPECT_EQ(manager().clientActivity()->styleID(), row.activityStyle);
        QStringList questionStyles;
        for (LocalQuestion *question : manager().questions())
            questionStyles << question->styleID();
        // Applying to the activity empties the styles of both questions so that they follow it,
        // while the question scope changes only the focused one. A null ID compares equal to the
        // empty string here.
        EXPECT_EQ(questionStyles, row.questionStyles);
        EXPECT_EQ(styleChildren(manager().questionAtIndex(0)->slideElements().first()), row.focusedSlideStyles);
        // Slides of a restyled question follow it; others keep their own style.
        const bool firstRestyled = row.scope != StyleApplicationScope::Slide;
        const bool secondRestyled = row.scope == StyleApplicationScope::Activity;
        // The question and activity scopes remove the slide's own Style child, because it would
        // otherwise take precedence over the new choice.
        EXPECT_EQ(styleChildren(manager().questionAtIndex(0)->slideElements().last()),
            firstRestyled ? QStringList() : QStringList { "PINNED" });
        EXPECT_EQ(styleChildren(manager().questionAtIndex(1)->slideElements().last()),
            secondRestyled ? QStringList() : QStringList { "PINNED" });

        // The canvas slide shows the style: its look and its line.
        TGSlide *slide = slideController().clientSlide();
        // The focused slide lies inside all three scopes, so the canvas must show GREEN in every
        // row.
        EXPECT_EQ(slide->slideDataSource()->backgroundColor(), StyleBackground);
        EXPECT_EQ(canvasLine()->color(), StyleLineColor);
        EXPECT_EQ(canvasLine()->lineWidth(), 7.0f);
        EXPECT_TRUE(slideController().slideHasBeenModified());
        const QString after = slideXML();
        EXPECT_NE(after, before);

        ASSERT_EQ(undo().undoMenuItemTitle(), QStringLiteral("Undo Style"));
        undo().undo();
        EXPECT_EQ(slideXML(), before);
        EXPECT_EQ(canvasLine()->color(), QColor(Qt::red));
        undo().redo();
        EXPECT_EQ(slideXML(), after);
        // A single redo restores everything, so the apply was recorded as one step.
        EXPECT_FALSE(undo().canRedo());
    }
}

// Tests both sides of the limit, 10 and 11 slides, and that the slides counted are those in the
// scope.
TEST_F(StyleApplyTest, TheProgressDialogOpensFromElevenSlides)
{
    const struct
    {
        const char *name;
        // Slides per question: 4 and 6 make 10, 5 and 6 make 11. In the last row only the first
        // question's 11 slides count, not the 12 of the activity.
        QList<int> slideCounts;
        StyleApplicationScope scope;
        QString title; // empty: no dialog
        QString lastMessage;
    } rows[] = {
        { "an activity of 10 slides", { 4, 6 }, StyleApplicationScope::Activity, {}, {} },
        { "an activity of 11 slides", { 5, 6 }, StyleApplicationScope::Activity, "Applying Style To Activity",
            "Applying style to slide 11 of 11." },
        { "a question of 11 slides", { 11, 1 }, StyleApplicationScope::Question, "Applying Style To Current Question",
            "Applying style to slide 11 of 11." },
    };
    TGProgressDialog &dialog = TGProgressDialog::sharedInstance();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        openQuestions(row.slideCounts);
        // The dialog is shared and keeps its last message, so it is emptied to make the check for
        // "no dialog" valid in any row order.
        dialog.setMessage(QString());
        QSignalSpy opened(&dialog, &TGProgressDialog::dialogOpened);
        QSignalSpy advanced(&dialog, &TGProgressDialog::valueChanged);

        applyFromBrowser(row.scope);

        if (row.title.isEmpty()) {
            EXPECT_EQ(opened.size(), 0);
            EXPECT_TRUE(dialog.message().isEmpty());
        } else {
            ASSERT_EQ(opened.size(), 1);
            // The first argument of the signal is the dialog's title.
            EXPECT_EQ(opened.first().first().toString(), row.title);
            // The maximum is the number of slides restyled, and the value must have reached it by
            // the end.
            EXPECT_EQ(dialog.maximum(), 11.0);
            EXPECT_EQ(dialog.value(), 11.0);
            EXPECT_EQ(dialog.message(), row.lastMessage);
        }
        EXPECT_FALSE(dialog.isOpen());
        // Every restyled slide's stored thumbnail shows the style's background.
        const TGActivity &activity = *manager().clientActivity();
        // An activity apply restyles every question, a question apply only the focused first one.
        const QList<LocalQuestion *> restyled = row.scope == StyleApplicationScope::Activity
            ? manager().questions()
            : QList<LocalQuestion *> { manager().questionAtIndex(0) };
        for (const LocalQuestion *question : restyled) {
            for (const TGXMLElement *element : question->slideElements()) {
                // Read from the activity's stored images, so the check does not rely on what a
                // tree or canvas currently shows.
                const QImage thumbnail = TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(
                    LocalQuestion::thumbnailIDForSlideElement(element), activity);
                ASSERT_FALSE(thumbnail.isNull());
                // A pixel near the corner is tested against ranges, not against the exact (0, 160,
                // 0): green above 150, red and blue below 60.
                const QColor corner = thumbnail.pixelColor(2, 2);
                EXPECT_TRUE(corner.green() > 150 && corner.red() < 60 && corner.blue() < 60)
                    << corner.name().toStdString();
            }
        }
    }
}

// First drops a known style and undoes it, then drops an unknown one on a slide whose question has
// a stored style.
TEST_F(StyleApplyTest, AStyleDropIsOneUndoableEditAndAnUnknownStyleTakesTheStoredOneAgain)
{
    openQuestions({ 1 });
    const QString before = slideXML();
    ASSERT_TRUE(editor().acceptDropAtPointInView(dragged(QStringLiteral("GREEN")).get(), QPointF(10, 10), nullptr));
    EXPECT_EQ(slideController().clientSlide()->styleID(), QStringLiteral("GREEN"));
    EXPECT_EQ(canvasLine()->color(), StyleLineColor);
    undo().undo();
    EXPECT_EQ(slideXML(), before);
    // Nothing is left to undo after one step, so the drop did not record any further edits.
    EXPECT_FALSE(undo().canUndo());

    // The question is stored with GREEN; an identifier the library does not know falls back to
    // it, keeping an edit not yet recorded, and the slide goes on following its question.
    manager().questionInFocus()->setStyleID(QStringLiteral("GREEN"));
    // Added without going through an undoable command; the rectangle would be lost if the drop
    // reloaded the slide from its stored form.
    addDirectly(*slideController().clientSlide(), rectangle(QPointF(100, 100)));
    ASSERT_TRUE(editor().acceptDropAtPointInView(dragged(QStringLiteral("NOSUCH")).get(), QPointF(10, 10), nullptr));
    TGSlide *slide = slideController().clientSlide();
    // The line and the rectangle are both still there.
    EXPECT_EQ(slide->count(), 2);
    // The slide names no style itself, so the green background below can only come from its
    // question.
    EXPECT_TRUE(slide->styleID().isNull());
    EXPECT_EQ(slide->slideDataSource()->backgroundColor(), StyleBackground);
}

// Changes the quick styles through the picker and reads the canvas menu after each step, without
// creating the control again.
TEST_F(StyleApplyTest, TheCanvasMenuFollowsEveryChangeOfTheQuickStyleList)
{
    writeStyle(QStringLiteral("BLUE"));
    CanvasToolManager &canvas = CanvasToolManager::sharedInstance();
    std::unique_ptr<TGPopUpButton> popUp(canvas.createAndAddCanvasControlForScreenState(0));
    // Reads the menu anew on each call. Items with tags up to 3 are skipped; of the rest, a
    // separator gives "-", a style its identifier and an item without a style "?".
    const auto styleItems = [&popUp] {
        QStringList identifiers;
        for (const QAction *item : popUp->menu()->actions()) {
            if (Widgetry::tag(item) > 3) {
                const std::shared_ptr<TGStyle> style = CanvasToolManager::pickedStyleForItem(item);
                identifiers << (item->isSeparator() ? QStringLiteral("-") : style ? style->identifier() : "?");
            }
        }
        return identifiers;
    };
    StylePicker::showStylePicker();
    // The picker is fetched only after it has been shown; the check below guards against a null
    // one.
    StylePicker *picker = StylePicker::sharedPicker();
    ASSERT_TRUE(picker);
    // An empty list of quick styles leaves no separator behind either.
    EXPECT_EQ(styleItems(), QStringList());
    ASSERT_TRUE(picker->acceptDropAtRow(dragged(QStringLiteral("GREEN")).get(), 0));
    EXPECT_EQ(styleItems(), (QStringList { "-", "GREEN" }));
    ASSERT_TRUE(picker->acceptDropAtRow(dragged(QStringLiteral("BLUE")).get(), 0));
    // Row 0 inserts in front, so BLUE, dropped second, comes before GREEN.
    EXPECT_EQ(styleItems(), (QStringList { "-", "BLUE", "GREEN" }));
    // The second quick style carries tag 5 like the separator; a tag past the styles finds none.
    EXPECT_EQ(CanvasToolManager::pickedStyleForTag(5)->identifier(), QStringLiteral("GREEN"));
    EXPECT_FALSE(CanvasToolManager::pickedStyleForTag(6));
    // Everything is selected first, so one removeStyle() call empties the list.
    picker->stylesTable()->selectAll();
    picker->removeStyle();
    EXPECT_EQ(styleItems(), QStringList());
    // The control is taken off the shared manager while it still exists; the unique_ptr deletes it
    // when the test ends.
    canvas.removeCanvasControl(popUp.get());
}

} // namespace

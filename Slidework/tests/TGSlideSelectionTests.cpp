/*
 * Checks how a slide reorders its objects, changes their selection and passes editing commands on
 * to the selected ones. The tests build a small slide, call it step by step and compare the titles
 * that titlesOf reads from the contents or the selection, bottom object first. Later expectations
 * within a test therefore depend on the order and selection that earlier calls left. The slide
 * owns its objects, and the tests keep plain pointers to them. A selected text with no characters
 * is a special case, since it leaves the slide when it is deselected.
 */
#include "Slidework/slide/TGSlide.h"

#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/text/TGText.h"
#include "Toolbelt/TGShadow.h"

#include "TGTestScreenObjects.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// A, B, C, D from bottom to top, with the named ones selected.
class ABCD
{
public:
    // Adds the four objects in list order, so A ends up lowest. A name is selected when its letter
    // occurs in the string: "BD" selects B and D, and the default null string contains no name and
    // selects nothing.
    explicit ABCD(const QString &selected = QString())
    {
        for (const QString &name :
            { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") }) {
            TGTestKind *object = addTestObject(slide, name);
            if (selected.contains(name))
                object->select();
        }
    }
    TGScreenObject *named(const QString &name) const
    {
        for (TGScreenObject *object : slide.contents()) {
            if (object->title() == name)
                return object;
        }
        return nullptr;
    }
    QString order() const { return titlesOf(slide.contents()).join(QString()); }
    TGSlide slide;
};

TEST(TGSlideSelectionTest, ZOrderCodes)
{
    // The one-step rows show that a selected neighbour does not block a move. With C and D
    // selected, BringForward leaves D, which is on top already, and then lifts C past it to ABDC;
    // working from the bottom up would swap the pair twice and give ABCD again. SendBackward on A
    // and B mirrors this. The front and back codes keep the selected objects in their relative
    // order, and the codes 4 and -1 change nothing.
    const struct
    {
        const char *selected;
        TGSlide::ZOrder code;
        const char *order;
    } cases[] = {
        { "BD", TGSlide::BringToFront, "ACBD" },
        { "BD", TGSlide::SendToBack, "BDAC" },
        { "BD", TGSlide::BringForward, "ACBD" },
        { "BD", TGSlide::SendBackward, "BADC" },
        { "CD", TGSlide::BringForward, "ABDC" },
        { "AB", TGSlide::SendBackward, "BACD" },
        { "A", TGSlide::BringForward, "BACD" },
        { "D", TGSlide::SendBackward, "ABDC" },
        { "D", TGSlide::BringForward, "ABCD" },
        { "A", TGSlide::SendBackward, "ABCD" },
        { "AC", TGSlide::BringToFront, "BDAC" },
        { "", TGSlide::BringToFront, "ABCD" },
        { "BD", TGSlide::ZOrder(4), "ABCD" },
        { "BD", TGSlide::ZOrder(-1), "ABCD" },
    };
    for (const auto &testCase : cases) {
        ABCD objects(QString::fromUtf8(testCase.selected));
        objects.slide.setZOrderOfSelectedObjectsBy(testCase.code);
        EXPECT_EQ(objects.order(), QString::fromUtf8(testCase.order)) << testCase.selected << " " << testCase.code;
    }
}

TEST(TGSlideSelectionTest, ZOrderFollowsTheOrderOfTheIDs)
{
    ABCD objects;
    const quint64 a = objects.named(QStringLiteral("A"))->screenObjectID();
    const quint64 c = objects.named(QStringLiteral("C"))->screenObjectID();
    // The listed objects land at the front in list order, so A, named last, ends on top: ABCD
    // becomes BDCA. The ID that no object has is passed over.
    objects.slide.setZOrderByOfObjectsByID(TGSlide::BringToFront, { c, 987654321012ull, a });
    EXPECT_EQ(objects.order(), QStringLiteral("BDCA"));
    // Starts from BDCA. At the back the list again runs from bottom to top, so A comes lowest with
    // C just above it: ACBD.
    objects.slide.setZOrderByOfObjectsByID(TGSlide::SendToBack, { a, c });
    EXPECT_EQ(objects.order(), QStringLiteral("ACBD"));
    // An ID named twice moves its object once.
    objects.slide.setZOrderByOfObjectsByID(TGSlide::BringToFront, { a, a });
    EXPECT_EQ(objects.order(), QStringLiteral("CBDA"));
    objects.slide.setZOrderByOfObjectsByID(TGSlide::SendToBack, {});
    EXPECT_EQ(objects.order(), QStringLiteral("CBDA"));
}

TEST(TGSlideSelectionTest, SelectingAndDeselecting)
{
    ABCD objects(QStringLiteral("B"));
    TGSlide &slide = objects.slide;
    EXPECT_EQ(slide.selectedObjectIfOnlyOneSelected(), objects.named(QStringLiteral("B")));
    slide.selectAllObjects();
    EXPECT_EQ(titlesOf(slide.selectedObjects()), QStringList({ "A", "B", "C", "D" }));
    // Four selected objects give null just as none does, because the method answers only for a
    // selection of exactly one.
    EXPECT_EQ(slide.selectedObjectIfOnlyOneSelected(), nullptr);

    slide.deselectAllObjectsExceptForObject(objects.named(QStringLiteral("C")));
    EXPECT_EQ(titlesOf(slide.selectedObjects()), QStringList({ "C" }));
    slide.deselectAllObjects();
    EXPECT_TRUE(slide.selectedObjects().isEmpty());
    EXPECT_EQ(slide.selectedObjectIfOnlyOneSelected(), nullptr);
    EXPECT_EQ(slide.count(), 4);

    slide.invertObjectSelection(); // nothing selected: everything is, nothing leaves
    EXPECT_EQ(slide.selectedObjects().size(), 4);
    // With B, C and D left selected, inverting has to give A alone.
    objects.named(QStringLiteral("A"))->deselect();
    slide.invertObjectSelection();
    EXPECT_EQ(titlesOf(slide.selectedObjects()), QStringList({ "A" }));
    EXPECT_EQ(slide.count(), 4);

    // A locked object cannot join the selection.
    objects.named(QStringLiteral("D"))->setLocked(true);
    slide.selectAllObjects();
    EXPECT_EQ(titlesOf(slide.selectedObjects()), QStringList({ "A", "B", "C" }));
}

// Adds a text with the given title and characters and returns a pointer to it; the slide owns it.
// addObject empties the unique_ptr when it accepts the object, so the raw pointer is read
// beforehand. After a refusal the unique_ptr still holds the text, which gets a new ID and is
// offered again.
TGText *addText(TGSlide &slide, const QString &title, const QString &typed)
{
    QTextDocument document;
    document.setPlainText(typed);
    std::unique_ptr<TGScreenObject> text = std::make_unique<TGText>(nullptr, &document);
    text->setTitle(title);
    auto *added = static_cast<TGText *>(text.get());
    while (!slide.addObject(text))
        text->setScreenObjectID(slide.uniqueScreenObjectID());
    return added;
}

TEST(TGSlideSelectionTest, EmptyTextsLeaveWhenTheSelectionMovesOn)
{
    TGSlide slide;
    TGText *empty = addText(slide, QStringLiteral("empty"), QString());
    TGTestKind *shape = addTestObject(slide, QStringLiteral("shape"));
    addText(slide, QStringLiteral("typed"), QStringLiteral("Mercury"));
    ASSERT_TRUE(empty->string().isEmpty());
    empty->select();
    shape->select();

    // Kept while it is the one object spared, with its selection.
    slide.deselectAllObjectsExceptForObject(empty);
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "empty", "shape", "typed" }));
    EXPECT_TRUE(empty->isSelected());
    EXPECT_FALSE(shape->isSelected());

    // The empty text leaves the slide here, so its pointer is not used after this point.
    slide.deselectAllObjects();
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "shape", "typed" }));

    // Inverting removes a selected empty text too, and selects the rest.
    TGText *another = addText(slide, QStringLiteral("another"), QString());
    another->select();
    // Before the call only the empty text is selected. What matters is that it is removed and not
    // merely deselected while shape and typed become selected.
    slide.invertObjectSelection();
    EXPECT_EQ(titlesOf(slide.contents()), QStringList({ "shape", "typed" }));
    EXPECT_EQ(titlesOf(slide.selectedObjects()), QStringList({ "shape", "typed" }));
}

TEST(TGSlideSelectionTest, DynamicTextsAreFound)
{
    TGSlide slide;
    TGText *text = addText(slide, QStringLiteral("text"), QStringLiteral("Hello"));
    EXPECT_FALSE(slide.containsDynamicStandardObjects());
    text->setTextTypeForString(QStringLiteral("StandardsPlaceholder"));
    EXPECT_TRUE(slide.containsDynamicStandardObjects());
}

TEST(TGSlideSelectionTest, RubberBandAddsToTheSelection)
{
    TGSlide slide;
    addTestObject(slide, QStringLiteral("left"), QRectF(0, 0, 100, 100));
    addTestObject(slide, QStringLiteral("right"), QRectF(500, 0, 100, 100));
    TGTestKind *far = addTestObject(slide, QStringLiteral("far"), QRectF(1000, 1000, 50, 50));
    far->select();
    // The band spans x 90 to 510 and y 50 to 60, so it overlaps left and right by 10 units each
    // without enclosing either. It does not reach far, which is in the result because it was
    // selected before.
    const QList<TGScreenObject *> selected = slide.selectObjectsWithinRect(QRectF(90, 50, 420, 10));
    EXPECT_EQ(titlesOf(selected), QStringList({ "left", "right", "far" }));
}

TEST(TGSlideSelectionTest, TopmostObjectUnderAPoint)
{
    TGSlide slide;
    TGTestKind *lower = addTestObject(slide, QStringLiteral("lower"), QRectF(0, 0, 100, 100));
    TGTestKind *upper = addTestObject(slide, QStringLiteral("upper"), QRectF(50, 50, 100, 100));
    lower->select();

    // The point (75, 75) lies in both squares, 0 to 100 and 50 to 150, and the upper one wins even
    // though the lower one is selected.
    EXPECT_EQ(slide.topmostObjectContainingPointSelectIfNeeded(QPointF(75, 75), false), upper);
    EXPECT_FALSE(upper->isSelected());
    EXPECT_EQ(slide.topmostObjectContainingPointSelectIfNeeded(QPointF(75, 75), true), upper);
    EXPECT_TRUE(upper->isSelected());
    EXPECT_TRUE(lower->isSelected()); // nothing is deselected
    EXPECT_EQ(slide.topmostObjectContainingPointSelectIfNeeded(QPointF(10, 10), false), lower);
    EXPECT_EQ(slide.topmostObjectContainingPointSelectIfNeeded(QPointF(500, 500), true), nullptr);

    slide.performDoubleClickActionForObjectAtPointSelectIfNeeded(QPointF(75, 75), false);
    EXPECT_EQ(upper->doubleClickCount, 1);
    EXPECT_EQ(lower->doubleClickCount, 0);
    slide.performDoubleClickActionForObjectAtPointSelectIfNeeded(QPointF(500, 500), false); // nothing there
}

TEST(TGSlideSelectionTest, LineWidthGoesToSelectedLinesAndShapesOnly)
{
    TGSlide slide;
    // pen is not marked as a lineWidthTarget, so it stays at width 0 although it is selected.
    TGTestKind *pen = addTestObject(slide, QStringLiteral("pen"));
    TGTestKind *line = addTestObject(slide, QStringLiteral("line"));
    line->lineWidthTarget = true;
    TGTestKind *ellipse = addTestObject(slide, QStringLiteral("ellipse"));
    ellipse->lineWidthTarget = true;
    TGTestKind *unselectedShape = addTestObject(slide, QStringLiteral("shape"));
    unselectedShape->lineWidthTarget = true;
    pen->select();
    line->select();
    ellipse->select();

    slide.setSelectedObjectsLineWidth(7.5f);
    EXPECT_EQ(pen->lineWidth, 0);
    EXPECT_EQ(line->lineWidth, 7.5f);
    EXPECT_EQ(ellipse->lineWidth, 7.5f);
    EXPECT_EQ(unselectedShape->lineWidth, 0);
    // pen comes first in the selection but is not a line width target, so the search goes on to
    // line.
    EXPECT_EQ(TGSlide::firstObjectHavingLineWidthOutOfObjects(slide.selectedObjects()), line);
    EXPECT_EQ(TGSlide::firstObjectHavingLineWidthOutOfObjects({ pen }), nullptr);
}

TEST(TGSlideSelectionTest, ShadowAndColoursGoToTheSelection)
{
    ABCD objects(QStringLiteral("BC"));
    TGSlide &slide = objects.slide;
    const TGShadow shadow(QSizeF(3, -3), 2, QColor(0, 0, 0, 120));
    EXPECT_EQ(TGSlide::firstObjectHavingShadowOutOfObjects(slide.contents()), nullptr);

    slide.setSelectedObjectsShadow(shadow);
    EXPECT_FALSE(objects.named(QStringLiteral("A"))->shadow().has_value());
    EXPECT_EQ(objects.named(QStringLiteral("B"))->shadow(), shadow);
    // The search runs through the whole contents, passes A, which has no shadow, and stops at B
    // before C.
    EXPECT_EQ(TGSlide::firstObjectHavingShadowOutOfObjects(slide.contents()), objects.named(QStringLiteral("B")));
    // Clearing first proves that the shadow found on C afterwards came from the attributes and was
    // not left over.
    slide.setSelectedObjectsShadow(std::nullopt);
    EXPECT_FALSE(objects.named(QStringLiteral("C"))->shadow().has_value());
    slide.setSelectedObjectsShadowAttributes(Toolbelt::shadowAttributes(shadow));
    EXPECT_EQ(objects.named(QStringLiteral("C"))->shadow(), shadow);

    slide.setSelectedObjectsColor(QColor(Qt::red));
    slide.setFillColorForSelectedObjects(QColor(Qt::blue));
    EXPECT_EQ(objects.named(QStringLiteral("B"))->color(), QColor(Qt::red));
    EXPECT_EQ(objects.named(QStringLiteral("C"))->fillColor(), QColor(Qt::blue));
    EXPECT_EQ(objects.named(QStringLiteral("D"))->color(), QColor(Qt::black));
    EXPECT_EQ(objects.named(QStringLiteral("A"))->fillColor().alpha(), 0);
}

TEST(TGSlideSelectionTest, EditorQueries)
{
    TGSlide slide;
    addTestObject(slide, QStringLiteral("plain"), QRectF(0, 0, 10, 10));
    TGTestKind *linked = addTestObject(slide, QStringLiteral("linked"), QRectF(20, 20, 10, 10));
    linked->hyperLink = true;
    EXPECT_EQ(titlesOf(slide.objectsWithHyperLinks()), QStringList({ "linked" }));

    linked->select();
    // An unselected object contributes its own rectangle, while a selected one contributes the
    // rectangle of its control knobs, which have to be redrawn with it.
    EXPECT_EQ(slide.dirtyRects(), QList<QRectF>({ QRectF(0, 0, 10, 10), linked->controlKnobs()->dirtyRect() }));
    EXPECT_EQ(slide.dirtyRectsOfSelectedObjects(true), QList<QRectF>({ linked->controlKnobs()->dirtyRect() }));
}

} // namespace

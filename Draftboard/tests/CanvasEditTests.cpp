// The canvas editor's edits: each changes the slide, marks it modified and is undone and redone
// exactly (the slide is serialised before and after and compared), through entries that find
// their objects by ID.
#include "CanvasEditFixture.h"

#include "Slidework/objects/TGControlKnobs.h"

#include <QColor>

namespace {

using Edit = std::function<void(SlideEditor &, TGSlide &)>;

// Runs each kind of edit on the fixture's slide and compares the slide's XML before the edit,
// after it, after undo and after redo. One table covers the edits that share this pattern; the
// other tests cover what it cannot show, such as deletions, IDs already in use, edits registered
// after the fact and calls that must leave no undo entry. Objects are named by ID throughout,
// because a deleted object comes back under its ID while pointers to it may no longer hold.
class CanvasEditTest : public CanvasEditFixture
{
};

} // namespace

TEST_F(CanvasEditTest, EveryEditIsUndoneAndRedoneExactlyUnderItsName)
{
    const struct
    {
        const char *name;
        // Gets the editor and the slide as arguments because the slide is opened anew for each
        // row.
        Edit edit;
        QString actionName;
    } rows[] = {
        { "move",
            [](SlideEditor &editor, TGSlide &slide) {
                // The move is the difference of the two points, (50, 25), applied to both objects;
                // the points need not lie on them.
                editor.moveScreenObjectsWithIDsFromPointToPointUpdateSlide({ idAt(slide, 0), idAt(slide, 2) },
                    QPointF(10, 10), QPointF(60, 35), SlideEditor::MovePhase::Finished);
            },
            QStringLiteral("Move") },
        { "drag steps then one entry on mouse-up",
            [](SlideEditor &editor, TGSlide &slide) {
                // Two steps of (5, 5) and (35, -25) add up to (40, -20), and the registration then
                // names that whole distance. Had the steps made entries of their own, a single
                // undo could not bring back the slide as it was.
                const QList<quint64> ids { idAt(slide, 1) };
                editor.moveScreenObjectsWithIDsFromPointToPointUpdateSlide(
                    ids, QPointF(0, 0), QPointF(5, 5), SlideEditor::MovePhase::Dragging);
                editor.moveScreenObjectsWithIDsFromPointToPointUpdateSlide(
                    ids, QPointF(5, 5), QPointF(40, -20), SlideEditor::MovePhase::Dragging);
                editor.registerMoveOfScreenObjectsWithIDs(ids, QPointF(0, 0), QPointF(40, -20));
            },
            QStringLiteral("Move") },
        { "resize by a knob",
            [](SlideEditor &editor, TGSlide &slide) {
                // The drag starts at (500, 400), the corner of the rectangle opposite its origin,
                // and pulls it by (200, 250).
                editor.resizeScreenObjectWithIDFromPointToPointControlknobIndex(
                    idAt(slide, 0), QPointF(500, 400), QPointF(700, 650), 4);
            },
            QStringLiteral("Resize") },
        { "resize of a line's end points",
            [](SlideEditor &editor, TGSlide &slide) {
                editor.setEndPointsOfScreenObjectWithID(idAt(slide, 2), QPointF(5, 5), QPointF(900, 700));
            },
            QStringLiteral("Resize") },
        { "a new frame",
            [](SlideEditor &editor, TGSlide &slide) {
                editor.setFrameOfScreenObjectWithID(idAt(slide, 1), QRectF(20, 30, 640, 480));
            },
            QStringLiteral("Resize") },
        { "colour and fill colour",
            [](SlideEditor &editor, TGSlide &slide) {
                editor.setColorFillColorForScreenObjectWithID(idAt(slide, 0), QColor(0, 128, 0), QColor(1, 2, 3));
            },
            QStringLiteral("Color") },
        { "background colour",
            [](SlideEditor &editor, TGSlide &) { editor.setBackgroundColor(QColor(0x12, 0x34, 0x56)); },
            QStringLiteral("Background Color") },
        { "bring to front",
            [](SlideEditor &editor, TGSlide &slide) {
                // The bottom object is chosen on purpose. Undo sends it to the back and not to a
                // remembered index, so the exact comparison holds just for an object that came
                // from there.
                editor.setZOrderByOfScreenObjectsByID(TGSlide::BringToFront, { idAt(slide, 0) });
            },
            QStringLiteral("Z-Order") },
        { "send backward",
            [](SlideEditor &editor, TGSlide &slide) {
                // From the order 0, 1, 2 this makes 0, 2, 1, and one step forward restores it.
                editor.setZOrderByOfScreenObjectsByID(TGSlide::SendBackward, { idAt(slide, 2) });
            },
            QStringLiteral("Z-Order") },
        { "insert",
            [](SlideEditor &editor, TGSlide &) {
                editor.insertScreenObject(rectangle(QPointF(300, 300)), QStringLiteral("Shape"));
            },
            QStringLiteral("Shape") },
        { "a property through the generic change",
            [](SlideEditor &editor, TGSlide &slide) {
                // The first function makes the change and the second takes it back. The value 1.0
                // has to be what the object had before, or the comparison after undo would fail.
                editor.changeScreenObject(
                    idAt(slide, 1), QStringLiteral("Line Width"), [](TGScreenObject &o) { o.setOpacityLevel(0.25); },
                    [](TGScreenObject &o) { o.setOpacityLevel(1.0); });
            },
            QStringLiteral("Line Width") },
    };
    for (const auto &row : rows) {
        resetSharedState();
        openSlideWithThreeObjects();
        TGSlide &slide = *slideController().clientSlide();
        const QString before = slideXML();
        row.edit(editor(), slide);
        const QString after = slideXML();
        // An edit without effect would pass the undo and redo comparisons below, so the change
        // itself is checked first.
        EXPECT_NE(after, before) << row.name;
        EXPECT_TRUE(slideController().slideHasBeenModified()) << row.name;
        EXPECT_EQ(undo().undoMenuItemTitle(), QStringLiteral("Undo ") + row.actionName) << row.name;

        undo().undo();
        EXPECT_EQ(slideXML(), before) << row.name;
        EXPECT_EQ(undo().redoMenuItemTitle(), QStringLiteral("Redo ") + row.actionName) << row.name;
        undo().redo();
        EXPECT_EQ(slideXML(), after) << row.name;
        EXPECT_EQ(undo().undoMenuItemTitle(), QStringLiteral("Undo ") + row.actionName) << row.name;
        // Redo must leave an entry that can be undone once more with the same result.
        undo().undo();
        EXPECT_EQ(slideXML(), before) << row.name << " (second undo)";
    }
}

TEST_F(CanvasEditTest, DeletionComesBackWithItsIDsAtItsIndexesAndEarlierEntriesStillWork)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    const QList<quint64> ids = TGSlide::objectIDsForObjects(slide.contents());
    const QString original = slideXML();
    // An edit made before the deletion, to see whether its entry still works once the object has
    // been deleted and restored.
    editor().setColorFillColorForScreenObjectWithID(ids[2], QColor(0, 0, 255), QColor());
    const QString coloured = slideXML();

    // Listed top first: the objects still come back in their own order.
    editor().deleteScreenObjectsWithIDs({ ids[2], ids[0] });
    ASSERT_EQ(slide.count(), 1);
    EXPECT_EQ(idAt(slide, 0), ids[1]);
    EXPECT_EQ(editor().currentEditingTool(), 100);

    undo().undo();
    // The deleted objects were at indexes 0 and 2 and must return on either side of the one that
    // stayed.
    EXPECT_EQ(TGSlide::objectIDsForObjects(slide.contents()), ids);
    EXPECT_EQ(slideXML(), coloured);
    // The colour entry was made on the object before it was deleted; it finds it again by ID.
    undo().undo();
    EXPECT_EQ(slideXML(), original);
    // The first redo repeats the colour and the second the deletion, which leaves one object
    // again.
    undo().redo();
    undo().redo();
    EXPECT_EQ(slide.count(), 1);

    // A record whose ID is on the slide again is left out.
    undo().undo();
    editor().deleteScreenObjectWithID(ids[1]);
    std::unique_ptr<TGScreenObject> stranger = rectangle(QPointF(1, 1));
    // Another object takes the ID while its former owner is deleted, so the undo below meets an ID
    // that is in use.
    stranger->setScreenObjectID(ids[1]);
    std::unique_ptr<TGScreenObject> held = std::move(stranger);
    ASSERT_TRUE(slide.addObject(held));
    const int count = slide.count();
    undo().undo();
    // Two objects and the newcomer make 3. Bringing back the deleted one would make 4 and put the
    // same ID on the slide twice.
    EXPECT_EQ(slide.count(), count);
}

TEST_F(CanvasEditTest, NothingToDeleteRegistersNothing)
{
    openSlideWithThreeObjects();
    slideController().setSlideHasBeenModified(false);
    // Nothing is selected after the fixture's set-up, and the ID in the next call belongs to no
    // object of the slide, so neither call has anything to delete.
    editor().deleteSelectedScreenObjects();
    editor().deleteScreenObjectWithID(12345);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(slideController().slideHasBeenModified());
}

TEST_F(CanvasEditTest, EveryObjectOnTheEditedSlideAnswersToTheEditorIncludingOnesAddedOrBroughtBack)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    TGScreenObjectDelegate *editorsAnswers = editor().screenObjectDelegate();
    ASSERT_TRUE(editorsAnswers);
    // These three were added directly to the slide and not through the editor, yet they must have
    // its delegate too.
    for (int i = 0; i < slide.count(); ++i)
        EXPECT_EQ(slide.objectAtIndex(i)->delegate(), editorsAnswers) << i;

    const quint64 added = editor().insertScreenObject(rectangle(QPointF(700, 700)), QStringLiteral("Add Object"));
    ASSERT_TRUE(slide.objectForID(added));
    EXPECT_EQ(slide.objectForID(added)->delegate(), editorsAnswers);
    // Deleting and undoing puts the object on the slide by another way than inserting it, so the
    // delegate is checked again.
    editor().deleteScreenObjectWithID(added);
    undo().undo();
    ASSERT_TRUE(slide.objectForID(added));
    EXPECT_EQ(slide.objectForID(added)->delegate(), editorsAnswers) << "brought back by undo";
}

TEST_F(CanvasEditTest, ZOrderIsUndoneWithTheInverseCodeNotTheFormerIndex)
{
    // Each pair is a code and the code that undoes it: 0 with 1 and 2 with 3, both ways round.
    // Values outside these four give -1, meaning there is no inverse.
    const int inverses[][2] = { { 0, 1 }, { 1, 0 }, { 2, 3 }, { 3, 2 }, { 4, -1 }, { -1, -1 } };
    for (const auto &pair : inverses)
        EXPECT_EQ(SlideEditor::inverseZOrderCode(pair[0]), pair[1]) << pair[0];

    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    const QList<quint64> ids = TGSlide::objectIDsForObjects(slide.contents());
    // An object from the middle shows the difference: 0, 1, 2 becomes 0, 2, 1, and undo then gives
    // 1, 0, 2 instead of the first order.
    slide.objectForID(ids[1])->select();
    editor().setSelectedScreenObjectsZOrder(TGSlide::BringToFront);
    EXPECT_EQ(TGSlide::objectIDsForObjects(slide.contents()), (QList<quint64> { ids[0], ids[2], ids[1] }));
    undo().undo();
    EXPECT_EQ(TGSlide::objectIDsForObjects(slide.contents()), (QList<quint64> { ids[1], ids[0], ids[2] }))
        << "sent to the back";

    // An unknown code, or no object of the slide, is no edit.
    undo().removeAllActions();
    editor().setZOrderByOfScreenObjectsByID(7, ids);
    editor().setZOrderByOfScreenObjectsByID(TGSlide::BringToFront, { 424242 });
    // With nothing selected the last call has no object to work on; the two before it fail on the
    // code and on the ID.
    slide.deselectAllObjects();
    editor().setSelectedScreenObjectsZOrder(TGSlide::SendToBack);
    EXPECT_FALSE(undo().canUndo());
}

TEST_F(CanvasEditTest, InsertedObjectsKeepTheirIDsUnlessTheSlideHoldsThem)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    const quint64 taken = idAt(slide, 0);
    // One object for each case: an ID the slide already holds, a free one, and none at all.
    std::vector<std::unique_ptr<TGScreenObject>> objects;
    objects.push_back(rectangle(QPointF(0, 0)));
    objects.back()->setScreenObjectID(taken);
    objects.push_back(rectangle(QPointF(10, 0)));
    objects.back()->setScreenObjectID(777);
    objects.push_back(rectangle(QPointF(20, 0))); // no ID yet
    const QList<quint64> ids
        = editor().insertScreenObjects(std::move(objects), QStringLiteral("Paste"), SlideEditor::MediaUse::Retain);
    // The IDs come back in the order in which the objects were given, including those that were
    // newly drawn.
    ASSERT_EQ(ids.size(), 3);
    EXPECT_NE(ids[0], taken);
    EXPECT_EQ(ids[1], 777u);
    EXPECT_NE(ids[2], 0u);
    EXPECT_EQ(slide.count(), 6);
    // All three insertions share a single entry.
    undo().undo();
    EXPECT_EQ(slide.count(), 3);
}

TEST_F(CanvasEditTest, AnObjectDrawnByAToolIsOneEntryOnMouseUp)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    const QString before = slideXML();
    // Puts the object on the slide at mouse-down without an undo entry, because its size is not
    // final yet.
    const quint64 id = editor().addScreenObjectBeingDrawn(rectangle(QPointF(50, 50)));
    EXPECT_FALSE(undo().canUndo()) << "not finished yet";
    slide.objectForID(id)->setSize(QSizeF(300, 200));
    // Called once the object has its final size. The entry covers the whole drawing, so one undo
    // removes the object and does not first go back to the smaller size.
    editor().registerInsertionOfScreenObjectsWithIDs({ id }, QStringLiteral("Shape"));
    EXPECT_EQ(undo().undoMenuItemTitle(), QStringLiteral("Undo Shape"));
    undo().undo();
    EXPECT_EQ(slideXML(), before);
}

TEST_F(CanvasEditTest, AResizeDoneOnTheKnobsIsPutBackFromTheGeometryAtMouseDown)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    TGScreenObject *object = slide.objectAtIndex(1);
    const QString before = slideXML();
    // Must be read before the knobs change the object, because the entry is made afterwards and
    // cannot find out the old geometry by itself.
    const SlideEditor::ScreenObjectGeometry atMouseDown = SlideEditor::geometryOfScreenObject(*object);
    object->select();
    object->controlKnobs()->selectKnobAtIndex(4);
    // Works on the object directly, past the editor, so nothing can be undone until the
    // registration that follows.
    object->controlKnobs()->moveKnobToPrevPosProportionately(QPointF(900, 900), QPointF(700, 500), true);
    editor().registerResizeOfScreenObjectWithID(object->screenObjectID(), atMouseDown);
    object->deselect();
    const QString after = slideXML();
    // Stops here if the knob moved nothing, since undo and redo would then prove nothing.
    ASSERT_NE(after, before);
    undo().undo();
    EXPECT_EQ(slideXML(), before);
    undo().redo();
    EXPECT_EQ(slideXML(), after);
}

TEST_F(CanvasEditTest, AnEntryOfAnotherSlideDoesNothing)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    editor().setColorFillColorForScreenObjectWithID(idAt(slide, 0), QColor(9, 9, 9), QColor());
    // Giving the slide another ID makes it a different slide for the entry that was just
    // registered.
    slide.setThumbnailID(QStringLiteral("another"));
    // Read after the ID has changed, so the comparison shows whether undo touched the colour and
    // not the change of ID.
    const QString after = slideXML();
    undo().undo();
    EXPECT_EQ(slideXML(), after);
}

TEST_F(CanvasEditTest, ClearAndLockingAllAreNotUndoable)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    // Selected first, to show that locking also clears the selection.
    slide.objectAtIndex(0)->select();
    editor().setAllScreenObjectsLocked(true);
    for (const TGScreenObject *object : slide.contents())
        EXPECT_TRUE(object->isLocked());
    EXPECT_TRUE(slide.selectedObjects().isEmpty());
    EXPECT_FALSE(undo().canUndo());
    EXPECT_FALSE(slideController().slideHasBeenModified()) << "the lock is not part of the document";
    editor().setAllScreenObjectsLocked(false);
    EXPECT_FALSE(slide.objectAtIndex(0)->isLocked());

    // Clearing cannot be undone, but unlike locking it changes the document, so it must mark the
    // slide as modified and its thumbnail as out of date.
    editor().clearSlide();
    EXPECT_EQ(slide.count(), 0);
    EXPECT_FALSE(undo().canUndo());
    EXPECT_TRUE(slideController().slideHasBeenModified());
    EXPECT_TRUE(editor().thumbnailNeedsUpdate());
}

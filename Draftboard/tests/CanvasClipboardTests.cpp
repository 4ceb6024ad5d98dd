// Copy, cut and paste of screen objects, the clipboard's validation, the delete and escape keys,
// and the media uses that deleting, undoing, redoing and pasting take and give back.
#include "CanvasEditFixture.h"

#include "Draftboard/canvas/CanvasClipboard.h"
#include "Slidework/objects/TGImage.h"
#include "Toolbelt/TGSafeName.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Drives the canvas editor's copy, cut, paste and key handling against a real slide and the
// application's clipboard, then judges the result from the slide's objects, its serialised XML,
// the undo titles and the media manager. Two paths lead to a paste: the editor fills the clipboard
// itself, or a test writes hand-made XML there to reach input that copying would not produce.
// Clipboard, undo history and media uses outlive a single step, so the order of calls inside a
// test matters, and the table tests that need a fresh slide reset the shared state for each row.
class CanvasClipboardTest : public CanvasEditFixture
{
protected:
    void SetUp() override
    {
        // The fixture's own set-up runs first. The clipboard belongs to the application and not to
        // the test object, so without clearing it one test could paste what an earlier one copied.
        CanvasEditFixture::SetUp();
        QGuiApplication::clipboard()->clear();
    }
    // Offers the XML under the editor's own type and under no other, so a paste has nothing else
    // to fall back on.
    static void putOnClipboard(const QString &xml)
    {
        // The clipboard takes ownership of the mime data, so it must be on the heap and must not
        // be deleted here.
        auto *mimeData = new QMimeData;
        mimeData->setData(CanvasClipboard::ScreenObjectsMimeType, xml.toUtf8());
        QGuiApplication::clipboard()->setMimeData(mimeData);
    }
    // Positions in the slide's own order, bottom object first, so a part of the list can be
    // compared with the objects that were copied.
    static QList<QPointF> origins(const TGSlide &slide)
    {
        QList<QPointF> list;
        for (const TGScreenObject *object : slide.contents())
            list << object->origin();
        return list;
    }
    // How many uses of the file the activity holds; counted by taking them away and back.
    static int usesOf(const QString &fileName, const QString &activityID)
    {
        // Each round takes one use away, and the name leaves the activity's list once the last is
        // gone, so the number of rounds is the count. The limit of 100 ends the loop should a
        // removal have no effect.
        int uses = 0;
        while (
            TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(activityID, false).contains(fileName)
            && uses < 100) {
            TGMediaManager::removeFirstInstancesOfActivityIDFromMediaFileNames(activityID, { fileName });
            ++uses;
        }
        // Puts back as many uses as were taken, so that counting between two steps does not
        // disturb what the next undo or redo works on.
        for (int i = 0; i < uses; ++i)
            TGMediaManager::addMediaReferencesWithFileNamesForActivityID({ fileName }, activityID);
        return uses;
    }
};

} // namespace

TEST_F(CanvasClipboardTest, CopyThenPasteMakesDuplicatesWithNewIDsAndCutThenPasteGivesTheObjectsBack)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    // The fixture adds a rectangle, an ellipse and a line, so ids[0], ids[1] and ids[2] stand for
    // them from the bottom up.
    const QList<quint64> ids = TGSlide::objectIDsForObjects(slide.contents());

    // Nothing selected: the clipboard keeps what it held.
    putOnClipboard(QStringLiteral("<screenObjects/>"));
    editor().copy();
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->data(CanvasClipboard::ScreenObjectsMimeType),
        QByteArray("<screenObjects/>"));

    // The two selected objects are not neighbours; the ellipse between them must stay out of the
    // copy.
    slide.objectForID(ids[0])->select();
    slide.objectForID(ids[2])->select();
    editor().copy();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    EXPECT_TRUE(editor().canPaste());
    EXPECT_FALSE(QImage::fromData(copied->data(QStringLiteral("image/png"))).isNull())
        << "other applications get a picture";

    // Clears the selection left from copying, so that the later check for an empty selection
    // speaks about the paste alone.
    slide.deselectAllObjects();
    const QString before = slideXML();
    editor().paste();
    ASSERT_EQ(slide.count(), 5);
    // The copies are added on top at indexes 3 and 4, in the order of their originals at 0 and 2
    // and at the same positions.
    EXPECT_EQ(
        origins(slide).mid(3), (QList<QPointF> { slide.objectAtIndex(0)->origin(), slide.objectAtIndex(2)->origin() }))
        << "no paste offset";
    // The originals are still on the slide and hold their IDs, so both copies need others.
    EXPECT_FALSE(ids.contains(idAt(slide, 3)));
    EXPECT_FALSE(ids.contains(idAt(slide, 4)));
    EXPECT_TRUE(slide.selectedObjects().isEmpty()) << "pasted objects are not selected";
    EXPECT_TRUE(slideController().slideHasBeenModified());
    EXPECT_EQ(undo().undoMenuItemTitle(), QStringLiteral("Undo Paste"));
    undo().undo();
    EXPECT_EQ(slideXML(), before);

    // Cut: the entry is named "Cut", its undo brings the objects back once where they were.
    slide.objectForID(ids[0])->select();
    slide.objectForID(ids[2])->select();
    editor().cut();
    // With the rectangle and the line cut, the ellipse is the one object left.
    EXPECT_EQ(TGSlide::objectIDsForObjects(slide.contents()), (QList<quint64> { ids[1] }));
    EXPECT_EQ(undo().undoMenuItemTitle(), QStringLiteral("Undo Cut"));
    undo().undo();
    EXPECT_EQ(TGSlide::objectIDsForObjects(slide.contents()), ids);
    EXPECT_EQ(undo().redoMenuItemTitle(), QStringLiteral("Redo Cut"));
    // The cut is redone so that both objects are off the slide again before the paste. Their IDs
    // are then free, which the next check depends on.
    undo().redo();
    EXPECT_EQ(undo().undoMenuItemTitle(), QStringLiteral("Undo Cut"));

    editor().paste();
    // The ellipse stayed on the slide and is now at the bottom; the pasted objects lie above it in
    // their copied order, not at their former indexes.
    EXPECT_EQ(TGSlide::objectIDsForObjects(slide.contents()), (QList<quint64> { ids[1], ids[0], ids[2] }))
        << "cut then paste keeps the IDs";
    // A second paste meets the same IDs on the slide and draws new ones.
    editor().paste();
    EXPECT_EQ(slide.count(), 5);
    const QList<quint64> allIDs = TGSlide::objectIDsForObjects(slide.contents());
    // A set drops duplicates, so five entries for five objects prove that no two share an ID.
    EXPECT_EQ(QSet<quint64>(allIDs.begin(), allIDs.end()).size(), 5);
}

TEST_F(CanvasClipboardTest, PasteTakesOnlyWhatIsValid)
{
    // A complete shape that must be accepted. The rows below use it alone, twice, with a bad ID,
    // or beside a bad neighbour.
    const QString rectangleXML = QStringLiteral(
        "<ScreenObject Type=\"Shape\" Subtype=\"Rectangle\"><Position X=\"10\" Y=\"20\"/><Size Width=\"40\" "
        "Height=\"30\"/><LineWidth>2</LineWidth><Color>FF000000</Color><FillColor>FFFF0000</FillColor></ScreenObject>");
    const struct
    {
        const char *name;
        QString xml;
        // Number of objects the paste must add to the three already there. A value of -1 asks for
        // a lower bound instead of an exact count.
        int added;
    } rows[] = {
        { "not XML", QStringLiteral("<screenObjects><ScreenObject"), 0 },
        { "no ScreenObject children", QStringLiteral("<screenObjects><Other/></screenObjects>"), 0 },
        { "a kind that gives no object",
            QStringLiteral("<screenObjects><ScreenObject Type=\"Hologram\"/></screenObjects>"), 0 },
        // Whether the picture comes without its file or not at all, its name never becomes a path.
        { "an image naming a file outside the media folder",
            QStringLiteral("<screenObjects><ScreenObject Type=\"Image\"><Image Reference=\"../../x\" "
                           "FileExtension=\"png\"/></ScreenObject>%1</screenObjects>")
                .arg(rectangleXML),
            -1 },
        { "a malformed ID draws a new one",
            QStringLiteral("<screenObjects>%1</screenObjects>")
                .arg(QString(rectangleXML)
                         .replace(QStringLiteral("<ScreenObject "),
                             QStringLiteral("<ScreenObject ScreenObjectID=\"-3x\" "))),
            1 },
        { "two good ones", QStringLiteral("<screenObjects>%1%1</screenObjects>").arg(rectangleXML), 2 },
    };
    for (const auto &row : rows) {
        // Gives each row its own slide, with three objects, no undo entry and no modified mark, so
        // the counts do not carry over.
        resetSharedState();
        openSlideWithThreeObjects();
        putOnClipboard(row.xml);
        editor().paste();
        const TGSlide &slide = *slideController().clientSlide();
        if (row.added >= 0) {
            EXPECT_EQ(slide.count(), 3 + row.added) << row.name;
            // A paste that adds nothing must leave neither an undo entry nor a modified mark
            // behind.
            EXPECT_EQ(undo().canUndo(), row.added > 0) << row.name;
            EXPECT_EQ(slideController().slideHasBeenModified(), row.added > 0) << row.name;
        } else {
            // The valid rectangle beside the questionable image must arrive, which makes 3 + 1 =
            // 4. The image itself may add a fifth object or be left out.
            EXPECT_GE(slide.count(), 4) << row.name;
        }
        // Holds for the whole slide whatever the row added: no object is left with the ID 0, and
        // each media name the slide counts is a plain file name.
        for (const TGScreenObject *object : slide.contents()) {
            EXPECT_NE(object->screenObjectID(), 0u) << row.name;
            for (const QString &name : object->mediaFileNamesCountedBySlide())
                EXPECT_TRUE(Toolbelt::isSafeFileNameComponent(name)) << row.name << " " << name.toStdString();
        }
    }
}

TEST_F(CanvasClipboardTest, DeletingUndoingRedoingAndPastingKeepTheMediaUsesRight)
{
    const QString activityID = openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    // The uses are counted for this activity, so the slide has to belong to it or the numbers
    // below would mean nothing.
    ASSERT_EQ(slide.activityID(), activityID);
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("picture.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::blue);
    ASSERT_TRUE(image.save(picture));
    // From here on the returned path in the media library is used, not the picture in the
    // temporary folder.
    const QString stored = TGMediaManager::addImageWithPathForActivityID(picture, activityID);
    ASSERT_FALSE(stored.isNull());
    const QString fileName = QFileInfo(stored).fileName();
    std::unique_ptr<TGImage> object = TGImage::imageElementForPath(stored);
    object->setFileReference(stored);
    const quint64 id = editor().insertScreenObject(std::move(object), QStringLiteral("Image"));
    // Storing the file and inserting its object must together amount to one use. All the numbers
    // in the table start from this one.
    ASSERT_EQ(usesOf(fileName, activityID), 1);

    // The steps form one chain, each starting where the one before ended, so they cannot be
    // reordered. The count runs 1, 0, 1, 0, 1, 2, 1, 2.
    const struct
    {
        const char *step;
        std::function<void()> act;
        int uses;
    } steps[] = {
        { "delete", [&] { editor().deleteScreenObjectWithID(id); }, 0 },
        { "undo of the delete", [&] { undo().undo(); }, 1 },
        { "redo of the delete", [&] { undo().redo(); }, 0 },
        { "undo again", [&] { undo().undo(); }, 1 },
        { "copy and paste",
            [&] {
                // The object was handed to the editor and has been deleted and brought back since,
                // so it is found by its ID and not through an old pointer.
                slide.objectForID(id)->select();
                editor().copy();
                slide.deselectAllObjects();
                editor().paste();
            },
            2 },
        { "undo of the paste", [&] { undo().undo(); }, 1 },
        { "redo of the paste", [&] { undo().redo(); }, 2 },
    };
    for (const auto &step : steps) {
        step.act();
        // A wrong count in one step usually shows in the later ones too, so the first failing step
        // is the one to look at.
        EXPECT_EQ(usesOf(fileName, activityID), step.uses) << step.step;
    }
}

TEST_F(CanvasClipboardTest, DeleteKeysDeleteTheSelectionAndEscapeDeselects)
{
    const struct
    {
        const char *name;
        Qt::Key key;
        // Out of three objects: 2 when the key deleted the selected one, 3 when it did not.
        int countAfter;
        bool selectedAfter;
    } rows[] = {
        { "backspace", Qt::Key_Backspace, 2, false },
        { "forward delete", Qt::Key_Delete, 2, false },
        { "escape", Qt::Key_Escape, 3, false },
        { "another key", Qt::Key_A, 3, true },
    };
    for (const auto &row : rows) {
        resetSharedState();
        openSlideWithThreeObjects();
        TGSlide &slide = *slideController().clientSlide();
        // Selects the middle object, so there is something both to delete and to deselect.
        slide.objectAtIndex(1)->select();
        QKeyEvent event(QEvent::KeyPress, row.key, Qt::NoModifier);
        // The handler is called directly with a key event and no view, so the test does not depend
        // on a window having the focus.
        editor().viewDidReceiveKeyDownEvent(nullptr, &event);
        EXPECT_EQ(slide.count(), row.countAfter) << row.name;
        // The selection is empty for two different reasons: after a delete key the object is gone,
        // after escape it is still there but deselected. The count above tells them apart.
        EXPECT_EQ(!slide.selectedObjects().isEmpty(), row.selectedAfter) << row.name;
        EXPECT_EQ(editor().currentEditingTool(), 100) << row.name;
    }
}

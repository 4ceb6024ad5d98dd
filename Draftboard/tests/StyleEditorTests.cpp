// The style editor panel and its style list: switching styles writes the one that is left, new
// and duplicated styles, deleting, the style tabs, and a picture of the panel.
#include "StyleLibraryFixture.h"

#include "Draftboard/styles/StyleFilesController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Widgetry/TGKeyPanel.h"
#include "Widgetry/TGProgressDialog.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTableView>

namespace {

// The background colour marks which version of a style a file holds. The optional "Math" category
// lets a test check that saving the look does not drop the categories.
void writeStyle(const QString &id, const QString &name, const QColor &background, bool withCategories = false)
{
    TGSlideLayersDataSource look;
    look.setBackgroundColor(background);
    TGStyle style(id);
    style.setTitle(name);
    const auto document = style.styleDocumentForDataSource(&look);
    if (withCategories)
        document->rootElement()
            ->createAndAddChildNamed(QStringLiteral("Categories"))
            ->createAndAddChildNamedWithStringValue(QStringLiteral("Category"), QStringLiteral("Math"));
    // A failure here ends just this helper, and the calling test continues.
    ASSERT_TRUE(StylesImportExportManager::saveStyleDocument(document.get()));
}

// The background colour the style's file holds.
QColor storedBackground(const QString &id)
{
    // The style is applied to a data source of its own, so unsaved edits in the panel cannot reach
    // the result.
    TGSlideLayersDataSource look;
    TGStyle(id).applyStyleToDataSource(&look);
    return look.backgroundColor();
}

QStringList storedCategories(const QString &id)
{
    return TGStyle(id).categories().value_or(QStringList { QStringLiteral("<none>") });
}

class StyleEditorTest : public StyleLibraryFixture
{
protected:
    StyleController &controller() { return StyleController::sharedInstance(); }
    StyleFilesController &files() { return controller().filesController(); }
    // The data source the editor works on. Setting a colour on it stands for an edit in the panel,
    // which reaches a style file only when something saves it.
    TGSlideLayersDataSource *look() { return controller().stylesDataSource(); }
    // Stands in for a mouse click: it selects the row and then calls the handler itself. The list
    // must have been refreshed after the style was written, or the identifier has no row.
    void clickRow(const QString &id)
    {
        // Looked up each time, because adding or deleting styles can move rows.
        const int row = files().stylesArrayController()->rowOfIdentifier(id);
        ASSERT_GE(row, 0) << id.toStdString();
        files().stylesTable()->selectRow(row);
        files().tableRowSelected();
    }
};

TEST_F(StyleEditorTest, SwitchingWritesTheStyleLeftAndLoadsTheStyleChosen)
{
    writeStyle("A", "Alpha", Qt::red, true);
    writeStyle("B", "Beta", Qt::blue);
    files().refreshStyleFilesList();
    clickRow("A");
    ASSERT_EQ(files().currentStyleID(), QStringLiteral("A"));
    EXPECT_EQ(look()->backgroundColor(), QColor(Qt::red));

    // The file of "A" still holds red at this point. Choosing "B" must first write green to "A"
    // and then load blue; in the opposite order "A" would be given the look of "B".
    look()->setBackgroundColor(Qt::green);
    clickRow("B");
    EXPECT_EQ(storedBackground("A"), QColor(Qt::green));
    EXPECT_EQ(storedCategories("A"), QStringList { "Math" }) << "the categories survive the save";
    const TGStyle left(QStringLiteral("A"));
    // Leaving a style writes its thumbnail as well as its document.
    EXPECT_TRUE(QFileInfo::exists(StylesImportExportManager::styleThumbnailPathForStyle(&left)));
    EXPECT_EQ(look()->backgroundColor(), QColor(Qt::blue));
    EXPECT_EQ(files().currentStyleID(), QStringLiteral("B"));

    // Clicking the style already shown saves and loads nothing.
    look()->setBackgroundColor(Qt::yellow);
    clickRow("B");
    // A save would have put yellow in the file and a load would have put blue back in the look, so
    // these two checks catch either one.
    EXPECT_EQ(storedBackground("B"), QColor(Qt::blue));
    EXPECT_EQ(look()->backgroundColor(), QColor(Qt::yellow));
}

TEST_F(StyleEditorTest, NewStylesAreUntitledWithTheDefaultLook)
{
    writeStyle("A", "Alpha", Qt::red);
    files().refreshStyleFilesList();
    clickRow("A");
    // Left unsaved on purpose: newStyle has to write this colour to "A" before it replaces the
    // look.
    look()->setBackgroundColor(Qt::green);

    const std::shared_ptr<TGStyle> first = files().newStyle();
    const std::shared_ptr<TGStyle> second = files().newStyle();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(storedBackground("A"), QColor(Qt::green)) << "the selected style is written first";
    // Titles may repeat, so both styles are called "untitled" and only their identifiers differ.
    // Both are white, which shows that the green of the style edited before does not carry over.
    for (const auto &style : { first, second }) {
        EXPECT_EQ(style->title(), QStringLiteral("untitled"));
        EXPECT_EQ(storedBackground(style->identifier()), QColor(Qt::white));
        EXPECT_TRUE(QFileInfo::exists(StylesImportExportManager::styleThumbnailPathForStyle(style.get())));
    }
    EXPECT_NE(first->identifier(), second->identifier());
    // Compares the pointers, so the selection must be the very object that the last call returned.
    EXPECT_EQ(files().selectedStyle(), second);
}

TEST_F(StyleEditorTest, ADuplicateKeepsItsOwnUseOfTheBackgroundImage)
{
    writeStyle("A", "Alpha", Qt::red, true);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::cyan);
    QByteArray png;
    // The buffer writes into the byte array through its pointer, so the array must outlive it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The media manager files images under an activity identifier, and here the style's identifier
    // takes that place. The returned path supplies the stored file's name, by which the image is
    // recognised below.
    const QString stored = TGMediaManager::addImageWithDataPathExtensionForActivityID(png, "png", "A");
    const QString mediaName = QFileInfo(stored).fileName();
    files().refreshStyleFilesList();
    clickRow("A");
    // Set after the click, because loading "A" would replace the look. The name is "cyan.png",
    // while the stored file's name without its extension goes in as the MD5.
    look()->setBackgroundImageNameWithPathExtension(QStringLiteral("cyan"), QStringLiteral("png"));
    look()->setBackgroundImageMD5(QFileInfo(stored).completeBaseName());

    // The image is so far set only in the look being edited, so the copy must take in unsaved
    // edits too.
    const std::shared_ptr<TGStyle> copy = files().duplicateStyle();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->title(), QStringLiteral("Alpha"));
    EXPECT_EQ(storedCategories(copy->identifier()), QStringList { "Math" });
    const auto document = TGStylesFileManager::newStyleDocumentForFileName(copy->identifier());
    EXPECT_EQ(TGStylesFileManager::mediaFileNamesForStyleDocument(document.get()), QStringList { mediaName });
    // A mention in the copy's document is not enough: the file must also be listed under the
    // copy's own identifier, so that it does not depend on "A".
    EXPECT_TRUE(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(copy->identifier(), false)
                    .contains(mediaName));

    // Selects "A" again, because deleteStyle acts on the selection and the copy may hold it now.
    clickRow("A");
    // Queued before the call because deleteStyle asks for confirmation. The buttons are No and
    // Yes, so index 1 confirms.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    ASSERT_TRUE(files().deleteStyle());
    EXPECT_TRUE(TGMediaManager::localMediaFilesForActivityIDAppendedToLocalMediaPath(copy->identifier(), false)
                    .contains(mediaName));
}

TEST_F(StyleEditorTest, StyleTabsFollowTheSelectionAndDeletingTheLastLeavesOnlyStyles)
{
    writeStyle("A", "Alpha", Qt::red);
    files().refreshStyleFilesList();
    const QStringList allTabs { "files", "text", "shapes", "background" };
    controller().showStyles();
    // The second call checks that showing a panel already open does not add the tabs again.
    controller().showStyles();
    EXPECT_EQ(controller().tabIdentifiers(), allTabs);

    // Index 0 is No, so deleteStyle must answer false and leave the file alone.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    EXPECT_FALSE(files().deleteStyle()) << "No keeps the style";
    EXPECT_TRUE(TGStylesFileManager::styleExists("A"));
    // An assertion and not an expectation, because first() below needs a list that is not empty.
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    EXPECT_EQ(TGModal::presentedRequests().first().title, QStringLiteral("Delete \"Alpha\" Style"));
    EXPECT_EQ(
        TGModal::presentedRequests().first().message, QStringLiteral("Are you sure you wish to delete this style?"));
    EXPECT_EQ(TGModal::presentedRequests().first().buttons, (QStringList { "No", "Yes" }));

    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    EXPECT_TRUE(files().deleteStyle());
    EXPECT_FALSE(TGStylesFileManager::styleExists("A"));
    EXPECT_EQ(controller().tabIdentifiers(), QStringList { "files" });

    // Closing and showing again checks that the tabs are chosen from the empty list, and not
    // merely left over from the deletion.
    controller().stylesPanel()->close();
    controller().showStyles();
    EXPECT_EQ(controller().tabIdentifiers(), QStringList { "files" }) << "an empty list shows only the list";
}

TEST_F(StyleEditorTest, ClosingThePanelWritesTheSelectedStyle)
{
    writeStyle("A", "Alpha", Qt::red, true);
    files().refreshStyleFilesList();
    controller().showStyles();
    clickRow("A");
    look()->setBackgroundColor(Qt::green);
    controller().stylesPanel()->close();
    EXPECT_EQ(storedBackground("A"), QColor(Qt::green));
    EXPECT_EQ(storedCategories("A"), QStringList { "Math" });
    // Closing also takes down the editing tabs: just the list remains, and the text controller is
    // null afterwards.
    EXPECT_EQ(controller().tabIdentifiers(), QStringList { "files" });
    EXPECT_EQ(controller().textController(), nullptr);
}

TEST_F(StyleEditorTest, FinishingAnImportWritesTheShownStyleBeforeReloading)
{
    writeStyle("A", "Alpha", Qt::red);
    files().refreshStyleFilesList();
    clickRow("A");
    look()->setBackgroundColor(Qt::green);
    // The path names no style to import, so this runs the end of an import without adding
    // anything. The import is over when the call returns, so the checks can follow at once.
    files().importStylesAtPaths({ QStringLiteral("/nowhere/none.txt") });
    EXPECT_FALSE(files().importInProgress());
    EXPECT_EQ(storedBackground("A"), QColor(Qt::green));
    // Reloading reads the file again. Had the edit not been written first, the red from the file
    // would have replaced the green here.
    EXPECT_EQ(look()->backgroundColor(), QColor(Qt::green));
}

TEST_F(StyleEditorTest, PictureOfTheStyleEditorPanel)
{
    writeStyle("A", "Alpha", QColor(200, 40, 40));
    writeStyle("B", "Beta", QColor(40, 40, 200));
    files().refreshStyleFilesList();
    // Thumbnails are made first, then the list picks them up, and the pending refreshes are
    // drained before the panel is shown, so that the picture does not catch a half-filled list.
    StylesImportExportManager::createThumbnailImagesForStyles(files().stylesArrayController()->styles());
    files().refreshStyleFilesListAndUpdateThumbnailImages();
    drainThumbnailRefreshes();
    controller().showStyles();
    // Lets the panel handle its pending layout and paint events before it is grabbed.
    QCoreApplication::processEvents();
    const QImage picture = controller().stylesPanel()->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    // The environment variable takes precedence over the folder set at build time. The fallback
    // applies when the variable is unset, not when it is set but empty.
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    // The picture is saved for viewing and is not compared with a reference; the test checks just
    // that it exists and can be written.
    ASSERT_TRUE(picture.save(QDir(output).filePath(QStringLiteral("style-editor-panel.png"))));
    EXPECT_EQ(controller().tabIdentifiers().size(), 4);
}

} // namespace

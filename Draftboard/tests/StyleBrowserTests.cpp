// The style browser's category filter and lookups, its inspector page, and the quick style list
// kept in "SampleStyles".
#include "StyleLibraryFixture.h"

#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Draftboard/styles/StylePicker.h"
#include "Draftboard/styles/StyleProperties.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Testkit/TGTestFiles.h"
#include "Widgetry/TGInspector.h"
#include "Widgetry/TGProgressDialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardItemModel>

#include <optional>

namespace {

// A style file; without categories it has no Categories element at all.
void writeStyle(const QString &id, const QString &name, const std::optional<QStringList> &categories = std::nullopt)
{
    // The data source keeps its default look, because these tests check titles and categories and
    // not colours.
    TGSlideLayersDataSource look;
    TGStyle style(id);
    style.setTitle(name);
    const auto document = style.styleDocumentForDataSource(&look);
    if (categories) {
        // An empty list that was passed in still adds a Categories element, so "no element" and
        // "no names" stay separate cases.
        TGXMLElement *element = document->rootElement()->createAndAddChildNamed(QStringLiteral("Categories"));
        for (const QString &category : *categories)
            element->createAndAddChildNamedWithStringValue(QStringLiteral("Category"), category);
    }
    // ASSERT_TRUE works here because the function returns void. A failure leaves just this helper:
    // the test that called it goes on without the file.
    ASSERT_TRUE(StylesImportExportManager::saveStyleDocument(document.get()));
}

// Keeps the order of the list, so the comparisons below check the sorting as well as the contents.
QStringList titles(const QList<std::shared_ptr<TGStyle>> &styles)
{
    QStringList list;
    for (const auto &style : styles)
        list << style->title();
    return list;
}

QStringList storedCategories(const QString &id)
{
    return TGStyle(id).categories().value_or(QStringList { QStringLiteral("<none>") });
}

// Reads the stored list directly and not through the picker, so a test can compare what is saved
// with what is shown.
QStringList sampleStyles()
{
    QStringList identifiers;
    for (const QVariant &value : TGUserDefaults::standardUserDefaults().arrayForKey(SampleStylesDefaultsKey))
        identifiers << value.toString();
    return identifiers;
}

// Builds the payload a dragged browser row carries: the identifier as UTF-8 under the thumbnail
// type. The caller owns it and must keep it alive until the drop call returns.
std::unique_ptr<QMimeData> dragged(const QString &identifier)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(TGStyleThumbnailPboardType, identifier.toUtf8());
    return data;
}

class StyleBrowserTest : public StyleLibraryFixture
{
protected:
    // The picker and the user defaults outlive a single test, so both are reset here. The picker
    // goes before its key is removed, and the base class cleans up last.
    void TearDown() override
    {
        StylePicker::releaseStylePicker();
        TGUserDefaults::standardUserDefaults().removeObjectForKey(SampleStylesDefaultsKey);
        StyleLibraryFixture::TearDown();
    }
    StyleLayoutController &browser() { return StyleController::sharedInstance().layoutController(); }
};

TEST_F(StyleBrowserTest, TheCategoryFilterIsExactButLookupsReachTheWholeLibrary)
{
    writeStyle("SA", "Any", QStringList { "All" });
    writeStyle("SM", "Math", QStringList { "Math" });
    writeStyle("SL", "Lower math", QStringList { "math" });
    writeStyle("SN", "No categories");
    browser().refreshStyles();
    // A style in "All" passes every filter, and otherwise case counts: "Math" leaves out "Lower
    // math", whose category is "math". The word "all" is matched in any case and shows the whole
    // library, even the style without categories. Titles come back sorted: "Math" was written
    // before "Lower math" but is listed after it.
    const struct
    {
        const char *category;
        QStringList shown;
    } rows[] = {
        { "Math", { "Any", "Math" } },
        { "math", { "Any", "Lower math" } },
        { "all", { "Any", "Lower math", "Math", "No categories" } },
    };
    for (const auto &row : rows) {
        // Calls the delegate method directly, in place of a pick in the category list.
        browser().categoryControllerSelectedCategory(&browser().categoryController(), row.category);
        EXPECT_EQ(titles(browser().stylesArrayController()->styles()), row.shown) << row.category;
    }

    // The loop ended on "all", which hides nothing. The filter goes back to "Math" so that "SN" is
    // really hidden when it is looked up.
    browser().categoryControllerSelectedCategory(&browser().categoryController(), "Math");
    EXPECT_TRUE(browser().styleForIdentifier("SN")) << "hidden by the category, still found";
    EXPECT_FALSE(browser().styleForIdentifier("sm"));
    // The result follows the order of the request and skips unknown identifiers. Sorting by title
    // would have put "Any" first.
    EXPECT_EQ(
        titles(browser().stylesForIdentifiers({ "SN", "missing", "SA" })), (QStringList { "No categories", "Any" }));
}

TEST_F(StyleBrowserTest, RowsDragTheirIdentifierAndOfferTheirMenu)
{
    writeStyle("SA", "Any", QStringList { "All", "Geometry" });
    browser().refreshStyles();
    const std::unique_ptr<QMimeData> drag = browser().writeRowsToPasteboard({ 0 });
    ASSERT_TRUE(drag);
    EXPECT_EQ(QString::fromUtf8(drag->data(TGStyleThumbnailPboardType)), QStringLiteral("SA"));
    EXPECT_EQ(browser().toolTipForRow(0), QStringLiteral("Any"));

    // With one style in the list, row 0 is the sole valid row; the rows on both sides of it give a
    // null menu.
    EXPECT_FALSE(browser().menuForRow(-1));
    EXPECT_FALSE(browser().menuForRow(1));
    const std::unique_ptr<QMenu> menu = browser().menuForRow(0);
    ASSERT_TRUE(menu);
    QStringList items;
    QList<int> tags;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        items << action->text();
        // toInt also gives 0 for an action that has no data, so a tag of 0 does not prove that one
        // was set. Two items share it, so the tag alone cannot tell them apart.
        tags << action->data().toInt();
    }
    EXPECT_EQ(items, (QStringList { "Apply To Slide", "Apply To Question", "Apply To Activity", "Edit..." }));
    EXPECT_EQ(tags, (QList<int> { 2, 1, 0, 0 }));

    // A click makes the style's own category names known.
    browser().tableRowSelected();
    EXPECT_EQ(browser().categoryController().categories(), (QStringList { "All", "Geometry" }));
}

TEST_F(StyleBrowserTest, TheInspectorPageWritesCategoriesAndName)
{
    // The file has to be there before refreshCategories reads it, and its order fixes the row
    // numbers used below.
    TGTestFiles::writeFile(QDir(TGStylesFileManager::stylesDirectory()).filePath("Categories.xml"),
        "<Categories><Category>All</Category><Category>Art</Category><Category>Math</Category>"
        "<Category>Music</Category></Categories>");
    browser().categoryController().refreshCategories();
    writeStyle("SA", "Any", QStringList { "All" });
    browser().refreshStyles();
    browser().selectStyleAtRow(0);
    TGInspector::showInspector();
    browser().tableRowSelected();
    // The cast gives null when the inspector shows no page or one of another type, so the
    // assertion has to come before the page is used.
    auto *page = dynamic_cast<StyleProperties *>(TGInspector::inspectorRef()->inspectorProperties());
    ASSERT_TRUE(page);
    EXPECT_EQ(TGInspector::inspectorRef()->inspectorTitle(), QStringLiteral("Style"));
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("Any"));
    EXPECT_TRUE(page->allCategoriesCheckBox()->isChecked());

    QStandardItemModel *categories = page->categoriesArrayController();
    // Row 2 is "Math" in the order All, Art, Math, Music. The style had just "All", which counts
    // as every row being on; with one row off, the remaining names are written out singly.
    categories->setData(categories->index(2, 0), 0, CategoryController::CategoryStateRole);
    EXPECT_EQ(storedCategories("SA"), (QStringList { "All", "Art", "Music" }));
    EXPECT_FALSE(page->allCategoriesCheckBox()->isChecked());
    // Turning everything on again folds the list back to the single name "All".
    page->selectAll(true);
    EXPECT_EQ(storedCategories("SA"), QStringList { "All" });

    page->setStyleName(QStringLiteral("Renamed"));
    // The document is read anew, so the check sees what the rename saved and not what the page
    // holds.
    const auto document = TGStylesFileManager::newStyleDocumentForFileName("SA");
    EXPECT_EQ(document->rootElement()->stringValueOfAttributeForName("Name"), QStringLiteral("Renamed"));
    EXPECT_EQ(storedCategories("SA"), QStringList { "All" }) << "a rename keeps the categories";
}

TEST_F(StyleBrowserTest, TheQuickListMovesInsertsAndStoresItsStyles)
{
    for (const QString &id : { "A", "B", "C", "D" })
        writeStyle(id, id);
    // The drop row counts positions in the list before the move. For "A" dropped at 2 in A, B, C,
    // the target lies between B and C; taking A out shifts that place to index 1, which gives B,
    // A, C. "Z" has no style file and is refused.
    const struct
    {
        const char *name;
        const char *dropped;
        int row;
        QStringList after;
    } rows[] = {
        { "up", "C", 0, { "C", "A", "B" } },
        { "down lands at the drop point", "A", 2, { "B", "A", "C" } },
        { "past the end appends", "A", 10, { "B", "C", "A" } },
        { "a new style is inserted", "D", 1, { "A", "D", "B", "C" } },
        { "no style of the library: refused", "Z", 0, { "A", "B", "C" } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The picker takes its list from the defaults, so they are filled before it is shown.
        // Releasing the old picker keeps the order left by the previous row out of this one.
        TGUserDefaults::standardUserDefaults().setObjectForKey(QVariantList { "A", "B", "C" }, SampleStylesDefaultsKey);
        StylePicker::releaseStylePicker();
        StylePicker::showStylePicker();
        StylePicker *picker = StylePicker::sharedPicker();
        ASSERT_TRUE(picker);
        // The spy starts after the picker is shown, so it counts just the signals of the drop.
        QSignalSpy changed(picker, &StylePicker::pickedStylesChanged);
        // The temporary payload lives until the end of this statement, which covers the whole
        // call.
        const bool accepted = picker->acceptDropAtRow(dragged(row.dropped).get(), row.row);
        EXPECT_EQ(accepted, QString::fromLatin1(row.dropped) != QStringLiteral("Z"));
        EXPECT_EQ(picker->pickedStyleIdentifiers(), row.after);
        EXPECT_EQ(sampleStyles(), row.after);
        EXPECT_EQ(changed.size(), accepted ? 1 : 0);
    }
}

TEST_F(StyleBrowserTest, TheQuickListKeepsIdentifiersItCannotShowNow)
{
    writeStyle("A", "A");
    writeStyle("B", "B");
    // "gone" has no style file. It stands between the other two so that the later check can show
    // where it ends up.
    TGUserDefaults::standardUserDefaults().setObjectForKey(QVariantList { "A", "gone", "B" }, SampleStylesDefaultsKey);
    StylePicker::showStylePicker();
    StylePicker *picker = StylePicker::sharedPicker();
    EXPECT_EQ(picker->pickedStyleIdentifiers(), (QStringList { "A", "B" }));
    picker->stylesTable()->selectionModel()->select(
        picker->stylesArrayController()->index(0), QItemSelectionModel::ClearAndSelect);
    picker->removeStyle();
    // The shown styles are stored first and the identifier that could not be shown follows them:
    // A, gone, B without A becomes B, gone.
    EXPECT_EQ(sampleStyles(), (QStringList { "B", "gone" }));

    picker->stylePickerPanel()->close();
    // Runs the event loop for a moment, so that work queued by the closing is done before the
    // shared picker is checked.
    QTest::qWait(20);
    EXPECT_EQ(StylePicker::sharedPicker(), nullptr);
    EXPECT_EQ(sampleStyles(), (QStringList { "B", "gone" }));
}

} // namespace

// The template browser: its filter by category and question type, templates made from a slide,
// the template page of the inspector, exporting what the filter shows, and a picture.
#include "DraftboardFixture.h"

#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/TemplateLayoutController.h"
#include "Draftboard/styles/TemplateListModel.h"
#include "Draftboard/styles/TemplateProperties.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/objects/TGShape.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/styles/TGTemplate.h"
#include "Slidework/styles/TGTemplateFileManager.h"
#include "Testkit/TGTestFiles.h"
#include "Widgetry/TGInspector.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

namespace {

// Builds a template file by hand, with a name and lists the interface might not produce, such as
// "all" in lower case. Both list elements are written even when empty, so "no types" means an
// empty QuestionTypes element, not a missing one.
void writeTemplate(const QString &id, const QString &name, const QStringList &types, const QStringList &categories)
{
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("Template"));
    root->setAttributeWithStringValue(QStringLiteral("ID"), id);
    root->setAttributeWithStringValue(QStringLiteral("Name"), name);
    TGXMLElement *typesElement = root->createAndAddChildNamed(QStringLiteral("QuestionTypes"));
    for (const QString &type : types)
        typesElement->createAndAddChildNamedWithStringValue(QStringLiteral("Type"), type);
    TGXMLElement *categoriesElement = root->createAndAddChildNamed(QStringLiteral("Categories"));
    for (const QString &category : categories)
        categoriesElement->createAndAddChildNamedWithStringValue(QStringLiteral("Category"), category);
    // The document takes over the root and with it the children; the two element pointers above
    // own nothing.
    const TGXMLDocument document(std::move(root));
    ASSERT_TRUE(TGTemplateFileManager::saveTemplateDocument(&document));
}

// The titles come in the order of the list. The expected values therefore also fix the sorting,
// which goes by title: "Lower-case all" (T3) stands before "Math yes-no" (T2).
QStringList shownTitles(const TemplateLayoutController &browser)
{
    QStringList titles;
    for (const auto &templateObject : browser.templateArrayController()->templates())
        titles << templateObject->title();
    return titles;
}

// Reads the file again on each call, so the tests see what was stored and not what the page holds
// in memory.
std::unique_ptr<TGXMLElement> storedChild(const QString &id, const QString &name)
{
    const auto document = TGTemplateFileManager::newTemplateDocumentForFileName(id);
    const TGXMLElement *child
        = document ? document->rootElement()->firstChildElementNamedRecursiveSearch(name, false) : nullptr;
    // The child belongs to the document, which is destroyed on return, so the caller gets a copy.
    // Null stands for a missing template as well as a missing element.
    return child ? child->copy() : nullptr;
}

class TemplateBrowserTest : public DraftboardTest
{
protected:
    TemplateLayoutController &browser() { return *TemplateLayoutController::sharedInstance(); }
    // Writes the category file and then refreshes, in that order, because the controller would
    // otherwise keep its earlier list. Names go into the XML unescaped.
    void useCategories(const QStringList &names)
    {
        QByteArray xml = "<Categories>";
        for (const QString &name : names)
            xml += "<Category>" + name.toUtf8() + "</Category>";
        TGTestFiles::writeFile(
            QDir(TGTemplateFileManager::templatesDirectory()).filePath("Categories.xml"), xml + "</Categories>");
        browser().categoryController().refreshCategories();
    }
};

// A template passes the category step if it is filed under the chosen category or under "All", in
// any case. If the type filter is on, it must then list the question type or "All".
TEST_F(TemplateBrowserTest, TheFilterTakesTheCategoryThenTheQuestionType)
{
    writeTemplate("T1", "Any", { "All" }, { "All" });
    writeTemplate("T2", "Math yes-no", { "YesNo" }, { "Math" });
    writeTemplate("T3", "Lower-case all", { "TrueFalse" }, { "all" });
    writeTemplate("T4", "Science", { "all" }, { "Science" });
    writeTemplate("T5", "No types", {}, { "Math" });
    const int yesNo = TGQuestionTypeDefines::YesNo;
    const int trueFalse = TGQuestionTypeDefines::TrueFalse;
    const struct
    {
        const char *category;
        int questionType;
        bool filter;
        QStringList shown;
    } rows[] = {
        { "All", 0, false, { "Any", "Lower-case all" } },
        { "Math", 0, false, { "Any", "Lower-case all", "Math yes-no", "No types" } },
        { "math", yesNo, true, { "Any", "Math yes-no" } },
        { "Math", trueFalse, true, { "Any", "Lower-case all" } },
        { "Science", yesNo, true, { "Any", "Science" } },
        { "All", yesNo, true, { "Any" } },
        { "History", trueFalse, true, { "Any", "Lower-case all" } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.category) + " / " + std::to_string(row.questionType));
        browser().setFilterByQuestionTypeState(row.filter);
        browser().categoryControllerSelectedCategory(&browser().categoryController(), row.category);
        // The question type reaches the browser by notification and not by a call. It is posted in
        // rows without the filter too, where it must make no difference.
        TGNotificationCenter::defaultCenter().postNotificationName(TGSetQuestionTypeNotification, nullptr,
            { { TGSetQuestionTypeNotificationQuestionTypeKey, row.questionType } });
        EXPECT_EQ(shownTitles(browser()), row.shown);
    }
    // Only what the filter shows is found by identifier.
    EXPECT_TRUE(browser().templateForIdentifier("t1"));
    // The last row left "History" selected, so T2 in Math is hidden although its file exists. The
    // lower-case "t1" above is found, so identifiers match in any case.
    EXPECT_FALSE(browser().templateForIdentifier("T2"));

    // Without a template of the category, the type filter does not reach into other categories.
    TGTemplateFileManager::deleteTemplateWithFileName("T1");
    TGTemplateFileManager::deleteTemplateWithFileName("T3");
    // The files were deleted behind the browser's back, and choosing the category makes it build
    // the list again. T4 accepts all types and would pass the type filter, so the empty list shows
    // that the category comes first.
    browser().categoryControllerSelectedCategory(&browser().categoryController(), "History");
    EXPECT_EQ(shownTitles(browser()), QStringList());
}

// Follows one template through its life: made from a slide, dragged, offered a context menu and
// deleted after a question.
TEST_F(TemplateBrowserTest, ATemplateMadeFromASlideHoldsItsObjectsAndDragsByIdentifier)
{
    // With the type filter off, the question type cannot hide the new template.
    browser().setFilterByQuestionTypeState(false);
    TGSlide slide;
    std::unique_ptr<TGScreenObject> shape = std::make_unique<TGShape>(
        TGShape::RectangleShapeType, QPointF(100, 100), 4.0f, QColor(Qt::black), QColor(Qt::red));
    shape->setFrame(QRectF(100, 100, 400, 300));
    ASSERT_TRUE(slide.addObject(shape));
    // A missing slide and an empty size are refused. The row count of 1 below also shows that
    // neither attempt left a template behind.
    EXPECT_FALSE(browser().createTemplateFromSlideWithBounds(nullptr, QSizeF(1600, 1200)));
    EXPECT_FALSE(browser().createTemplateFromSlideWithBounds(&slide, QSizeF()));
    ASSERT_TRUE(browser().createTemplateFromSlideWithBounds(&slide, QSizeF(1600, 1200)));

    ASSERT_EQ(browser().templateArrayController()->rowCount(), 1);
    const std::shared_ptr<TGTemplate> made = browser().templateArrayController()->templateAtRow(0);
    EXPECT_EQ(made->categories(), QStringList { "All" });
    EXPECT_EQ(made->screenObjectElements().size(), 1u);
    EXPECT_FALSE(made->thumbnailImage().isNull());

    // The drag carries the identifier as UTF-8 and nothing else, so a receiver has to look the
    // template up in the browser.
    const std::unique_ptr<QMimeData> drag = browser().writeRowsToPasteboard({ 0 });
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->formats(), QStringList { TGTemplateThumbnailPboardType });
    EXPECT_EQ(QString::fromUtf8(drag->data(TGTemplateThumbnailPboardType)), made->identifier());

    // Row -1 stands for a click outside the rows and gets no menu.
    EXPECT_FALSE(browser().menuForRow(-1));
    const std::unique_ptr<QMenu> menu = browser().menuForRow(0);
    ASSERT_TRUE(menu);
    QStringList items;
    for (const QAction *action : menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList { "Load Template", "Delete Template", "Properties" }));
    // Nothing was selected explicitly: asking for the menu selects its row, so the menu's commands
    // act on the template that was clicked.
    EXPECT_EQ(browser().selectedTemplate(), made);

    // The button at index 1 confirms the deletion. It has to be queued before deleteTemplate,
    // which asks first.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    EXPECT_TRUE(browser().deleteTemplate());
    EXPECT_EQ(TGModal::presentedRequests().value(0).message,
        QStringLiteral("Are you sure that you wish to delete the selected template?"));
    EXPECT_EQ(browser().templateArrayController()->rowCount(), 0);
}

// Each change on the page is written at once, so the test reads the stored file after each step
// without saving.
TEST_F(TemplateBrowserTest, ThePropertiesPageWritesTypesCategoriesAndName)
{
    useCategories({ "All", "Math", "Science" });
    writeTemplate("T1", "First", { "YesNo" }, { "Math" });
    browser().setFilterByQuestionTypeState(false);
    // T1 is filed under Math alone, so this category must be chosen for it to appear at row 0.
    browser().categoryControllerSelectedCategory(&browser().categoryController(), "Math");
    browser().selectTemplateAtRow(0);
    ASSERT_TRUE(browser().selectedTemplate());
    browser().showTemplateInspector();
    // The cast gives null if the inspector shows some other page, which the assertion catches.
    auto *page = dynamic_cast<TemplateProperties *>(TGInspector::inspectorRef()->inspectorProperties());
    ASSERT_TRUE(page);
    EXPECT_EQ(TGInspector::inspectorRef()->inspectorTitle(), QStringLiteral("Template"));
    EXPECT_EQ(page->nameField()->text(), QStringLiteral("First"));
    EXPECT_EQ(
        TemplateProperties::appliedValuesForArrayController(page->categoriesArrayController()), QStringList { "Math" });
    EXPECT_FALSE(page->allCategoriesCheckBox()->isChecked());

    const auto texts = [](const std::unique_ptr<TGXMLElement> &element, const QString &child) {
        return element ? element->stringValuesOfChildrenNamedRecursiveSearch(child, false) : QStringList { "<none>" };
    };
    // Selecting all is stored as the single entry "All" and not as a list of the types.
    page->selectAll(TemplatePropertiesList::QuestionTypes, true);
    EXPECT_EQ(texts(storedChild("T1", "QuestionTypes"), "Type"), QStringList { "All" });
    page->selectAll(TemplatePropertiesList::QuestionTypes, false);
    EXPECT_EQ(texts(storedChild("T1", "QuestionTypes"), "Type"), QStringList());

    // Ticking the two other categories one by one ticks them all.
    QStandardItemModel *categories = page->categoriesArrayController();
    // Rows follow the category file: 0 is "All", 1 is "Math", already ticked, and 2 is "Science".
    // After this step two of three are ticked and both are stored by name.
    categories->setData(categories->index(0, 0), 1, TemplateProperties::stateRole());
    EXPECT_EQ(texts(storedChild("T1", "Categories"), "Category"), (QStringList { "All", "Math" }));
    // Now all three are ticked, and the stored list shrinks from names to the single "All"; the
    // check box follows.
    categories->setData(categories->index(2, 0), 1, TemplateProperties::stateRole());
    EXPECT_EQ(texts(storedChild("T1", "Categories"), "Category"), QStringList { "All" });
    EXPECT_TRUE(page->allCategoriesCheckBox()->isChecked());

    page->setTemplateName(QStringLiteral("Renamed"));
    const auto document = TGTemplateFileManager::newTemplateDocumentForFileName("T1");
    EXPECT_EQ(document->rootElement()->stringValueOfAttributeForName("Name"), QStringLiteral("Renamed"));
    // The browser's own object must carry the new name as well, or its list would still show the
    // old one.
    EXPECT_EQ(browser().selectedTemplate()->title(), QStringLiteral("Renamed"));
}

// Math shows T1, which is filed under "All", and T2. All three templates accept any question type,
// so the type filter cannot affect the result.
TEST_F(TemplateBrowserTest, ExportWritesOnlyTheTemplatesShown)
{
    writeTemplate("T1", "Any", { "All" }, { "All" });
    writeTemplate("T2", "Math", { "All" }, { "Math" });
    writeTemplate("T3", "Science", { "All" }, { "Science" });
    browser().categoryControllerSelectedCategory(&browser().categoryController(), "Math");
    ASSERT_EQ(shownTitles(browser()), (QStringList { "Any", "Math" }));

    QTemporaryDir folder;
    const QString package = folder.filePath("Math.tgt");
    TGModal::queueAnswer(TGModalAnswer::chosenPaths({ package }));
    browser().exportTemplates();
    ASSERT_EQ(TGModal::presentedRequests().value(0).title, QStringLiteral("Save Template Package"));
    const QString unpacked = folder.filePath("unpacked");
    // Unpacking the package shows what was really written. T3 has to be absent, and sorting by
    // name makes the comparison independent of the order in the archive.
    ASSERT_TRUE(TGFileManager::unzipFileAtPathToDirectory(package, unpacked));
    EXPECT_EQ(QDir(unpacked + "/Templates").entryList({ "*.lyt" }, QDir::Files, QDir::Name),
        (QStringList { "T1.lyt", "T2.lyt" }));
}

// Makes three templates that are easy to tell apart and saves a picture of the list for viewing;
// the one measured value is the row height.
TEST_F(TemplateBrowserTest, PictureOfTheTemplateBrowser)
{
    for (int i = 0; i < 3; ++i) {
        // A new slide in each turn keeps the templates to one ellipse each.
        TGSlide slide;
        std::unique_ptr<TGScreenObject> shape = std::make_unique<TGShape>(TGShape::EllipseShapeType,
            QPointF(200 + 300 * i, 200), 8.0f, QColor(Qt::darkBlue), QColor::fromHsv(120 * i, 200, 230));
        // The frames start at x = 200, 500 and 800 and are 600 wide, so the last ends at 1400,
        // within the slide's 1600. The hues are 0, 120 and 240.
        shape->setFrame(QRectF(200 + 300 * i, 200, 600, 600));
        ASSERT_TRUE(slide.addObject(shape));
        ASSERT_TRUE(browser().createTemplateFromSlideWithBounds(&slide, QSizeF(1600, 1200)));
    }
    QWidget *view = browser().templateLayoutTabViewItem();
    view->resize(300, 560);
    view->show();
    // The view has to be shown and its events handled first, so that row height and picture come
    // from a finished layout at this size.
    QCoreApplication::processEvents();
    EXPECT_EQ(browser().templatesTable()->rowHeight(0), 135);
    const QImage picture = view->grab().toImage();
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    ASSERT_TRUE(picture.save(QDir(output).filePath(QStringLiteral("template-browser.png"))));
}

} // namespace

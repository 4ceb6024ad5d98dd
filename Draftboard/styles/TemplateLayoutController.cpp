/*
 * Keeps the template table filled by passing the library's templates through a category filter and
 * then, when switched on, a question type filter. A picked category or a question type
 * notification is stored in a member, while creating, deleting and importing change the library
 * through TGTemplateFileManager; both routes end in refreshTemplatesWithConstraints(), which
 * rebuilds the list from the library. Deleting and inspecting work on the selection model owned
 * here, so a row has to be selected before they have a target. The notification centre and the
 * inspector can both hold on to this object, so the destructor withdraws it from them.
 */
#include "Draftboard/styles/TemplateLayoutController.h"

#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/styles/TemplateListModel.h"
#include "Draftboard/styles/TemplateProperties.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideRenderer.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Slidework/styles/TGTemplate.h"
#include "Slidework/styles/TGTemplateFileManager.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGThumbnail.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A template that lists this word passes the filters whatever category or question type is asked
// for.
const QString AllValue = QStringLiteral("All");
const QString PackageExtension = QStringLiteral("tgt");

// Returns a reference to the pointer itself, so that callers can replace or empty it as well as
// read it.
TemplateLayoutController *&sharedController()
{
    static TemplateLayoutController *controller = nullptr;
    return controller;
}

// True when the values hold "All" or the wanted word: {"Math"} fits "math", and {"All"} fits even
// an empty wanted word. An empty list fits nothing, so a template that lists no values is filtered
// out.
bool listsIgnoringCase(const QStringList &values, const QString &wanted)
{
    return std::any_of(values.cbegin(), values.cend(), [&wanted](const QString &value) {
        return value.compare(AllValue, Qt::CaseInsensitive) == 0
            || (!wanted.isEmpty() && value.compare(wanted, Qt::CaseInsensitive) == 0);
    });
}

int focusedQuestionType()
{
    // Asks whether a manager exists before fetching it, so 0 stands both for no manager and for no
    // question in focus.
    if (!QuestionManager::hasSharedInstance())
        return 0;
    const LocalQuestion *question = QuestionManager::sharedInstance().questionInFocus();
    return question ? question->questionType() : 0;
}

// The media the template's objects show count for the template, so its package carries them.
void countMediaOfScreenObjects(const TGXMLElement *screenObjects, const QString &templateID)
{
    if (!screenObjects)
        return;
    // Images and movies are gathered into one list first, so that their file names are registered
    // for the template in a single call.
    QList<TGXMLElement *> media = screenObjects->childElementsNamedRecursiveSearch(QStringLiteral("Image"), true);
    media.append(screenObjects->childElementsNamedRecursiveSearch(QStringLiteral("Movie"), true));
    const QStringList names = TGStylesFileManager::mediaFileNamesFromMediaElements(media);
    if (!names.isEmpty())
        TGMediaManager::addMediaReferencesForExistingMediaFilesForActivityID(names, templateID);
}

} // namespace

TemplateLayoutController *TemplateLayoutController::sharedInstance()
{
    if (!sharedController())
        sharedController() = new TemplateLayoutController();
    return sharedController();
}

bool TemplateLayoutController::hasSharedInstance()
{
    return sharedController() != nullptr;
}

void TemplateLayoutController::releaseSharedInstance()
{
    // The pointer is emptied before the destructor runs, so hasSharedInstance() is already false
    // while the browser is torn down. Without an instance this deletes null, which does nothing,
    // and a later sharedInstance() builds a new browser.
    delete std::exchange(sharedController(), nullptr);
}

// The selection model is built on the list model, and members are initialised in the order the
// class declares them, so the list model has to stay declared before the selection.
TemplateLayoutController::TemplateLayoutController()
    : m_templateArrayController(new TemplateListModel(this))
    , m_templateSelection(new QItemSelectionModel(m_templateArrayController, this))
    , m_categoryController(std::make_unique<CategoryController>(
          QDir(TGTemplateFileManager::templatesDirectory()).filePath(QStringLiteral("Categories.xml"))))
{
    // The callback captures this object, so the token is kept for the destructor to end the
    // observation with.
    m_questionTypeToken = TGNotificationCenter::defaultCenter().addObserver(TGSetQuestionTypeNotification, nullptr,
        [this](const TGNotification &notification) { questionTypeHasBeenSet(notification); });
    // The view takes in the category controls, so the category controller has to exist by now; the
    // initialiser list sees to that.
    buildView();
    m_categoryController->setDelegate(this);
    refreshTemplatesWithConstraints();
    // Switching the filter on also reads the type of the question in focus, so the first list
    // shown already fits it.
    setFilterByQuestionTypeState(true);
}

TemplateLayoutController::~TemplateLayoutController()
{
    TGNotificationCenter::defaultCenter().removeObserver(m_questionTypeToken);
    // The inspector is left alone if another delegate has taken it over. Otherwise its properties
    // panel, which was given a pointer to this browser, is taken out before the delegate is
    // cleared.
    if (TGInspector *inspector = TGInspector::inspectorRef(); inspector && inspector->delegate() == this) {
        inspector->setInspectorPropertiesTitle(nullptr, QString());
        inspector->setDelegate(nullptr);
    }
    // If a parent widget has already destroyed the view, the QPointer is null and the delete does
    // nothing. The list and selection models are children of this object and go later, in the
    // QObject destructor, so the table does not outlive them here.
    delete m_templateView.data();
}

void TemplateLayoutController::buildView()
{
    // Made without a parent, so the destructor deletes it unless the widget it is later placed in
    // does so first.
    m_templateView = new QWidget();
    m_templateView->setObjectName(tabIdentifier());
    m_templateView->setProperty("identifier", tabIdentifier());
    auto *layout = new QVBoxLayout(m_templateView);
    m_categoryPlaceholderView = new QWidget(m_templateView);
    auto *placeholderLayout = new QHBoxLayout(m_categoryPlaceholderView);
    placeholderLayout->setContentsMargins(0, 0, 0, 0);
    placeholderLayout->addWidget(m_categoryController->categoryControls());
    layout->addWidget(m_categoryPlaceholderView);

    m_templatesTable = new QTableView(m_templateView);
    m_templatesTable->setObjectName(QStringLiteral("templatesTable"));
    m_templatesTable->setModel(m_templateArrayController);
    // Has to follow setModel(), which installs a fresh selection model of its own. In the opposite
    // order the table would select in that one and selectedTemplate() would not see it.
    m_templatesTable->setSelectionModel(m_templateSelection);
    m_templatesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_templatesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_templatesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_templatesTable->setDragEnabled(true);
    m_templatesTable->setDragDropMode(QAbstractItemView::DragOnly);
    m_templatesTable->setIconSize(TGThumbnail::defaultThumbnailSize());
    m_templatesTable->horizontalHeader()->setStretchLastSection(true);
    m_templatesTable->horizontalHeader()->hide();
    m_templatesTable->verticalHeader()->hide();
    // Fixed sections keep the rows at the height set next, whatever their content asks for and
    // without letting the user drag them.
    m_templatesTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_templatesTable->verticalHeader()->setDefaultSectionSize(int(m_rowHeight));
    m_templatesTable->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_templatesTable, 1);

    auto *buttons = new QHBoxLayout();
    // The action parameter is generic because each lambda passed in has its own type. Buttons
    // stand in the order of the calls, and the stretch between them sets New and Delete apart from
    // Import and Export.
    const auto addButton = [this, buttons](const QString &title, const QString &name, auto action) {
        auto *button = new QPushButton(title, m_templateView);
        button->setObjectName(name);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, action);
    };
    addButton(tr("New"), QStringLiteral("createTemplateButton"), [this] { createTemplate(); });
    addButton(tr("Delete"), QStringLiteral("deleteTemplateButton"), [this] { deleteTemplate(); });
    buttons->addStretch();
    addButton(tr("Import..."), QStringLiteral("importTemplatesButton"), [this] { importTemplates(); });
    addButton(tr("Export..."), QStringLiteral("exportTemplatesButton"), [this] { exportTemplates(); });
    layout->addLayout(buttons);

    // Tied to a mouse click and not to a change of selection, so selectTemplateAtRow() can select
    // a row without bringing up the inspector.
    connect(m_templatesTable, &QTableView::clicked, this, [this] { tableRowSelected(); });
    // The point is in viewport coordinates, which is what indexAt() takes and why the viewport
    // maps it to the screen. A click below the last row gives row -1 and so no menu. The menu is
    // destroyed after exec() returns, once it has closed.
    connect(m_templatesTable, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_templatesTable->indexAt(point);
        if (std::unique_ptr<QMenu> menu = menuForRow(index.isValid() ? index.row() : -1))
            menu->exec(m_templatesTable->viewport()->mapToGlobal(point));
    });
}

// Overwrites the type left by the last notification, whether the filter is being switched on or
// off.
void TemplateLayoutController::setFilterByQuestionTypeState(bool filterByQuestionType)
{
    m_filterByQuestionTypeState = filterByQuestionType;
    m_tempQuestionType = focusedQuestionType();
    refreshTemplatesWithConstraints();
}

std::shared_ptr<TGTemplate> TemplateLayoutController::selectedTemplate() const
{
    // selectedRows() lists rows that are selected across their full width, which is why
    // selectTemplateAtRow() selects with the Rows flag.
    const QModelIndexList rows = m_templateSelection->selectedRows();
    return rows.isEmpty() ? nullptr : m_templateArrayController->templateAtRow(rows.first().row());
}

void TemplateLayoutController::selectTemplateAtRow(int row)
{
    QItemSelectionModel *selection = m_templateSelection;
    // A row outside the list clears the selection, so passing -1 is a way to deselect.
    if (row < 0 || row >= m_templateArrayController->rowCount()) {
        selection->clearSelection();
        return;
    }
    selection->select(
        m_templateArrayController->index(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<std::shared_ptr<TGTemplate>> TemplateLayoutController::templatesForQuestionTypeFromTemplates(
    int questionType, const QList<std::shared_ptr<TGTemplate>> &templates)
{
    // The code is turned into its word once, before the loop. Should that word be empty, the
    // templates listing "All" are the ones that remain.
    const QString type = TGQuestionTypeDefines::stringForQuestionType(questionType);
    QList<std::shared_ptr<TGTemplate>> matching;
    for (const std::shared_ptr<TGTemplate> &templateObject : templates) {
        // A template without a question type list is treated as having an empty one and does not
        // match.
        if (templateObject && listsIgnoringCase(templateObject->questionTypes().value_or(QStringList()), type))
            matching.append(templateObject);
    }
    return matching;
}

// Null entries are dropped and the order of the given list is kept. The list is a parameter, so
// this filter can be chained with the one for question types.
QList<std::shared_ptr<TGTemplate>> TemplateLayoutController::templatesForCategoryFromTemplates(
    const QString &category, const QList<std::shared_ptr<TGTemplate>> &templates)
{
    QList<std::shared_ptr<TGTemplate>> matching;
    for (const std::shared_ptr<TGTemplate> &templateObject : templates) {
        if (templateObject && listsIgnoringCase(templateObject->categories(), category))
            matching.append(templateObject);
    }
    return matching;
}

QList<std::shared_ptr<TGTemplate>> TemplateLayoutController::templatesForQuestionType(int questionType)
{
    return templatesForQuestionTypeFromTemplates(questionType, TGTemplateFileManager::templates());
}

QList<std::shared_ptr<TGTemplate>> TemplateLayoutController::templatesForCategory(const QString &category)
{
    return templatesForCategoryFromTemplates(category, TGTemplateFileManager::templates());
}

// Searches what the table shows, so a template hidden by the current filters is not found. An
// empty identifier is turned away first, or it would match a template whose own identifier is
// empty.
std::shared_ptr<TGTemplate> TemplateLayoutController::templateForIdentifier(const QString &identifier) const
{
    if (identifier.isEmpty())
        return nullptr;
    for (const std::shared_ptr<TGTemplate> &templateObject : m_templateArrayController->templates()) {
        if (templateObject->identifier().compare(identifier, Qt::CaseInsensitive) == 0)
            return templateObject;
    }
    return nullptr;
}

// Bypasses the category and question type but leaves their stored values alone, so the next
// refreshTemplatesWithConstraints() narrows the list again.
void TemplateLayoutController::refreshTemplates()
{
    m_templateArrayController->setTemplates(TGTemplateFileManager::templates());
}

void TemplateLayoutController::refreshTemplatesWithConstraints()
{
    // Starts from the library and not from the shown list, so templates hidden earlier can return.
    // With the category "Math", a template in {"Math"} for types {"All"} passes both steps, while
    // one in {"Art"} drops out here and its question types are not looked at.
    const QList<std::shared_ptr<TGTemplate>> inCategory
        = templatesForCategoryFromTemplates(m_tempCategoryType, TGTemplateFileManager::templates());
    // The question type narrows what the category shows; it never brings back templates of
    // other categories.
    m_templateArrayController->setTemplates(m_filterByQuestionTypeState
            ? templatesForQuestionTypeFromTemplates(m_tempQuestionType, inCategory)
            : inCategory);
}

bool TemplateLayoutController::createTemplate()
{
    if (!SlideController::hasSharedInstance())
        return false;
    SlideController *controller = SlideController::sharedInstance();
    const TGContentView *contentView
        = controller->slideLayerController() ? controller->slideLayerController()->contentView() : nullptr;
    // Both are needed: the slide supplies the objects and the content view the size at which the
    // thumbnail is drawn.
    if (!controller->clientSlide() || !contentView)
        return false;
    return createTemplateFromSlideWithBounds(controller->clientSlide(), contentView->bounds().size());
}

bool TemplateLayoutController::createTemplateFromSlideWithBounds(TGSlide *slide, const QSizeF &bounds)
{
    if (!slide || bounds.isEmpty())
        return false;
    // toSize() rounds to whole pixels, so bounds of 800.4 by 600.6 give an image of 800 by 601,
    // while the drawing below keeps the exact bounds.
    QImage image(bounds.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A JPEG thumbnail keeps no transparency: the page shows white where the slide is empty.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read for the thumbnail; an image
        // should not be used while a painter is still active on it.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Drawn as a template (placeholders as solid areas) on an image, not on the editor's view.
        constexpr bool canvasIsContentView = false;
        constexpr bool asTemplate = true;
        TGSlideRenderer::drawSlideContentsOntoCanvasAsTemplate(
            slide, &painter, QRectF(QPointF(), bounds), canvasIsContentView, asTemplate);
    }
    const QImage thumbnail = TGThumbnail::thumbnailImageBasedOnImage(image);

    const std::shared_ptr<TGXMLDocument> document = TGTemplate::defaultTemplateDocument();
    TGXMLElement *root = document->rootElement();
    // The slide's objects make the template, so applying it lays them out again.
    if (const std::unique_ptr<TGXMLElement> slideElement = slide->slideElement()) {
        if (TGXMLElement *objects
            = slideElement->firstChildElementNamedRecursiveSearch(QStringLiteral("ScreenObjects"), false)) {
            // The slide element is temporary and is destroyed with its objects at the end of this
            // block, so the document receives a copy. The media are then counted on that copy
            // under the ID of the new document. A slide without ScreenObjects is still saved, as
            // the default document with a thumbnail.
            TGXMLElement *copy = root->appendChild(objects->copy());
            countMediaOfScreenObjects(copy, root->stringValueOfAttributeForName(QStringLiteral("ID")));
        }
    }
    const bool saved = TGTemplateFileManager::saveTemplateDocumentWithThumbnailImage(document.get(), thumbnail);
    // The list is rebuilt even if saving failed, and the return value reports the save. The new
    // template shows up if it fits the current filters.
    refreshTemplatesWithConstraints();
    return saved;
}

bool TemplateLayoutController::deleteTemplate()
{
    // Held by a shared pointer while the alert is open, so the template that gets deleted is the
    // one the user was asked about, even if the list changes meanwhile.
    const std::shared_ptr<TGTemplate> selected = selectedTemplate();
    if (!selected)
        return false;
    const int answer = TGModal::runAlert(AppController::applicationName(),
        QStringLiteral("Are you sure that you wish to delete the selected template?"),
        { QStringLiteral("No"), QStringLiteral("Yes") });
    // The answer is the position in the button list: 0 is No and 1 is Yes. Whatever is not 1 keeps
    // the template.
    if (answer != 1)
        return false;
    const bool deleted = TGTemplateFileManager::deleteTemplateWithFileName(selected->identifier());
    refreshTemplatesWithConstraints();
    return deleted;
}

void TemplateLayoutController::importTemplates()
{
    // The last argument keeps folders from being chosen. A cancelled dialog gives an empty list,
    // and then neither the library nor the table is touched.
    const QStringList paths = TGFileManager::filePathsFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
        QStringLiteral("Import Templates"), { PackageExtension }, false);
    if (!paths.isEmpty())
        importTemplatesAtPaths(paths);
}

bool TemplateLayoutController::importTemplatesAtPaths(const QStringList &paths)
{
    const bool imported = TGTemplateFileManager::importTemplatePackagesAtPaths(paths);
    // Runs after a failed import too, so the table matches the library whatever the result was.
    refreshTemplatesWithConstraints();
    return imported;
}

void TemplateLayoutController::exportTemplates()
{
    const QString path
        = TGFileManager::filePathFromSaveFileDialogWithTitleAllowedFileTypesRequiredFileTypeDefaultFilePath(
            QStringLiteral("Save Template Package"), { PackageExtension }, PackageExtension, QString());
    // Exports the templates the table shows, so the current category and question type decide what
    // goes into the package, not the selected row.
    if (!path.isEmpty())
        TGTemplateFileManager::exportTemplatesToPath(m_templateArrayController->templates(), path);
}

void TemplateLayoutController::showTemplateInspector()
{
    tableRowSelected();
}

// Reached by a click on a row and by the menu's Properties. The delegate is set before the
// refresh, so the refresh already works with this browser.
void TemplateLayoutController::tableRowSelected()
{
    TGInspector *inspector = TGInspector::showInspector();
    inspector->setDelegate(this);
    inspector->refreshInspector();
}

std::unique_ptr<QMenu> TemplateLayoutController::menuForRow(int row)
{
    if (row < 0 || row >= m_templateArrayController->rowCount())
        return nullptr;
    // Delete and Properties act on the selection and not on a row number, so the clicked row has
    // to be selected before one of them is chosen.
    selectTemplateAtRow(row);
    auto menu = std::make_unique<QMenu>();
    // This browser is the context object of the connections, so they end with it if the caller
    // keeps the menu longer.
    connect(menu->addAction(QStringLiteral("Load Template")), &QAction::triggered, this, [this] { importTemplates(); });
    connect(
        menu->addAction(QStringLiteral("Delete Template")), &QAction::triggered, this, [this] { deleteTemplate(); });
    connect(
        menu->addAction(QStringLiteral("Properties")), &QAction::triggered, this, [this] { showTemplateInspector(); });
    return menu;
}

QString TemplateLayoutController::toolTipForRow(int row) const
{
    const std::shared_ptr<TGTemplate> templateObject = m_templateArrayController->templateAtRow(row);
    return templateObject ? templateObject->title() : QString();
}

// Uses the list model's own mimeData(), so the data has the same form as that of a drag from the
// table. The caller takes ownership of the result.
std::unique_ptr<QMimeData> TemplateLayoutController::writeRowsToPasteboard(const QList<int> &rows) const
{
    QModelIndexList indexes;
    for (int row : rows)
        indexes.append(m_templateArrayController->index(row));
    return std::unique_ptr<QMimeData>(m_templateArrayController->mimeData(indexes));
}

void TemplateLayoutController::categoryControllerSelectedCategory(CategoryController *, const QString &category)
{
    // Stored and not just applied, so that later refreshes, such as one after a new question type,
    // stay within this category.
    m_tempCategoryType = category;
    refreshTemplatesWithConstraints();
}

void TemplateLayoutController::questionTypeHasBeenSet(const TGNotification &notification)
{
    // A missing or non-numeric value becomes 0. The type is stored even while the filter is off,
    // though it then leaves the list unchanged.
    m_tempQuestionType = notification.userInfo.value(TGSetQuestionTypeNotificationQuestionTypeKey).toInt();
    refreshTemplatesWithConstraints();
}

void TemplateLayoutController::updateInspector(TGInspector *inspector)
{
    auto properties = std::make_unique<TemplateProperties>(this);
    // Set before the panel is moved to the inspector, since the pointer here is empty afterwards.
    // Each call builds a new panel, which the inspector then owns.
    properties->setDelegate(this);
    inspector->setInspectorPropertiesTitle(std::move(properties), QStringLiteral("Template"));
}

QVariant TemplateLayoutController::objectToUpdateInspectorProperties(TGInspectorProperties *)
{
    const std::shared_ptr<TGTemplate> selected = selectedTemplate();
    // The variant holds a plain TGTemplate pointer, the exact type TemplateProperties reads back.
    // It does not keep the template alive, so it is meant for use at once and not for keeping.
    // Without a selection the variant is invalid and the panel applies nothing.
    return selected ? QVariant::fromValue(selected.get()) : QVariant();
}

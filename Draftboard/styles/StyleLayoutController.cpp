/*
 * Shows the styles as a browsable list, narrowed by category, and offers the selected one for
 * applying, editing or dragging. The list is filled from the style files and then filtered in
 * place, so a change of category reloads it before filtering. A click merges the style's
 * categories into the category controller and makes this object the inspector's delegate, through
 * which the inspector gets the properties pane and the selected style. Because the inspector may
 * keep a pointer to this object, the destructor detaches it first. Editing is passed on to the
 * shared StyleController.
 */
#include "Draftboard/styles/StyleLayoutController.h"

#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleFilesController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Draftboard/styles/StyleProperties.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGThumbnail.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Compared without regard to case, both as the chosen category and as a name in a style's own
// list.
const QString AllCategory = QStringLiteral("All");

// Which menu item applies to which scope; the canvas editor finds its items by these tags.
struct ApplyItem
{
    const char *title;
    StyleApplicationScope scope;
};
// The order here is the order in the context menu; an entry added to the table appears there with
// its scope as the action's data.
constexpr ApplyItem ApplyItems[] = {
    { "Apply To Slide", StyleApplicationScope::Slide },
    { "Apply To Question", StyleApplicationScope::Question },
    { "Apply To Activity", StyleApplicationScope::Activity },
};

} // namespace

StyleLayoutController::StyleLayoutController()
    : m_categoryController(std::make_unique<CategoryController>(
        QDir(TGStylesFileManager::stylesDirectory()).filePath(QStringLiteral("Categories.xml"))))
    , m_stylesArrayController(new StyleListModel(this))
    , m_styleSelection(new QItemSelectionModel(m_stylesArrayController, this))
{
    m_styleView = new QWidget();
    m_styleView->setObjectName(tabIdentifier());
    m_styleView->setProperty("identifier", tabIdentifier());
    auto *layout = new QVBoxLayout(m_styleView);
    layout->addWidget(m_categoryController->categoryControls());
    m_stylesTable = new QListView(m_styleView);
    m_stylesTable->setObjectName(QStringLiteral("stylesTable"));
    m_stylesTable->setModel(m_stylesArrayController);
    // Has to follow setModel, which gives the view a selection model of its own and would replace
    // this one.
    m_stylesTable->setSelectionModel(m_styleSelection);
    m_stylesTable->setIconSize(TGThumbnail::defaultThumbnailSize());
    m_stylesTable->setGridSize(QSize(TGThumbnail::defaultThumbnailSize().width() + 50, int(m_rowHeight)));
    m_stylesTable->setViewMode(QListView::ListMode);
    m_stylesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stylesTable->setDragEnabled(true);
    m_stylesTable->setDragDropMode(QAbstractItemView::DragOnly);
    m_stylesTable->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_stylesTable, 1);
    m_categoryController->setDelegate(this);

    connect(m_stylesTable, &QListView::clicked, this, [this] { tableRowSelected(); });
    // For a scrolling view the point is in viewport coordinates, so both the row lookup and the
    // global position go through the viewport. A click on empty space gives row -1 and no menu.
    connect(m_stylesTable, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        const QModelIndex index = m_stylesTable->indexAt(point);
        if (std::unique_ptr<QMenu> menu = menuForRow(index.isValid() ? index.row() : -1))
            menu->exec(m_stylesTable->viewport()->mapToGlobal(point));
    });
    refreshStyleFilesList();
}

StyleLayoutController::~StyleLayoutController()
{
    // Another object may have become the delegate since, and its pane must stay. If it is still
    // this one, the pane goes as well, since its StyleProperties was built with a pointer to this
    // controller.
    if (TGInspector *inspector = TGInspector::inspectorRef(); inspector && inspector->delegate() == this) {
        inspector->setInspectorPropertiesTitle(nullptr, QString());
        inspector->setDelegate(nullptr);
    }
    delete m_styleView.data();
}

std::shared_ptr<TGStyle> StyleLayoutController::selectedStyle() const
{
    const QModelIndexList rows = m_styleSelection->selectedRows();
    return rows.isEmpty() ? nullptr : m_stylesArrayController->styleAtRow(rows.first().row());
}

void StyleLayoutController::selectStyleAtRow(int row)
{
    // A row outside the list clears the selection, after which selectedStyle returns nullptr.
    if (row < 0 || row >= m_stylesArrayController->rowCount()) {
        m_styleSelection->clearSelection();
        return;
    }
    m_styleSelection->select(
        m_stylesArrayController->index(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::shared_ptr<TGStyle> StyleLayoutController::styleForIdentifier(const QString &identifier) const
{
    // The identifier comes from a document: it names a file only as one safe name.
    if (identifier.isEmpty() || !Toolbelt::isSafeFileNameComponent(identifier))
        return nullptr;
    // A listed style keeps its thumbnail; any other style of the library is read from its file.
    for (const std::shared_ptr<TGStyle> &style : m_stylesArrayController->styles()) {
        // An exact comparison, unlike StyleFilesController::styleWithIdentifier, which ignores
        // case.
        if (style->identifier() == identifier)
            return style;
    }
    const QString path = TGStylesFileManager::pathForFileName(identifier);
    if (path.isNull())
        return nullptr;
    QString error;
    // A file that cannot be read as a style document counts as "no such style"; the error text is
    // not passed on.
    const std::shared_ptr<TGXMLDocument> document = TGStylesFileManager::styleDocumentAtPath(path, &error);
    if (!document)
        return nullptr;
    std::shared_ptr<TGStyle> style = TGStyle::styleForDocument(document.get(), path);
    // The style inside the file must carry the identifier asked for. A file named A that holds
    // style B gives nullptr for A, so the caller never receives a different style.
    if (!style || style->identifier() != identifier)
        return nullptr;
    return style;
}

// Identifiers without a style are skipped, so positions need not match the input: three
// identifiers with an unknown second one give two styles.
QList<std::shared_ptr<TGStyle>> StyleLayoutController::stylesForIdentifiers(const QStringList &identifiers) const
{
    QList<std::shared_ptr<TGStyle>> styles;
    for (const QString &identifier : identifiers) {
        if (std::shared_ptr<TGStyle> style = styleForIdentifier(identifier))
            styles.append(style);
    }
    return styles;
}

// Searches only the styles now in the list, so the list has to be complete when this is called.
QList<std::shared_ptr<TGStyle>> StyleLayoutController::stylesForCategory(const QString &category) const
{
    QList<std::shared_ptr<TGStyle>> styles;
    for (const std::shared_ptr<TGStyle> &style : m_stylesArrayController->styles()) {
        const std::optional<QStringList> categories = style->categories();
        // A style with no category list belongs to no category and shows only under "All".
        if (!categories)
            continue;
        const bool listed = std::any_of(categories->cbegin(), categories->cend(), [&category](const QString &name) {
            // A style listing "all" appears under any category, while other names must match
            // exactly: "maths" does not put a style under "Maths".
            return name.compare(AllCategory, Qt::CaseInsensitive) == 0 || name == category;
        });
        if (listed)
            styles.append(style);
    }
    return styles;
}

void StyleLayoutController::refreshStyles()
{
    StylesImportExportManager::refreshStylesForArrayControllerUpdateThumbnailImage(
        m_stylesArrayController, StyleThumbnails::With);
}

// Renews the images of the listed styles without reading the list again, so a category filter
// stays in place.
void StyleLayoutController::refreshStylePreviews()
{
    StylesImportExportManager::applyThumbnailImagesToStyles(m_stylesArrayController->styles());
}

void StyleLayoutController::reloadData()
{
    m_stylesArrayController->reloadRows();
}

void StyleLayoutController::editStyles()
{
    StyleController &controller = StyleController::sharedInstance();
    // The panel opens first, so the editors exist when the style is loaded and setupControls can
    // reach them. With nothing selected here, the panel keeps its own selection.
    controller.showStyles();
    if (const std::shared_ptr<TGStyle> selected = selectedStyle())
        controller.filesController().selectStyleAndApplyToStyleDataSource(selected.get());
}

void StyleLayoutController::tableRowSelected()
{
    const std::shared_ptr<TGStyle> selected = selectedStyle();
    if (!selected)
        return;
    // A missing file only skips the merge; the inspector is still refreshed below.
    if (const auto document = TGStylesFileManager::newStyleDocumentForFileName(selected->identifier())) {
        if (const TGXMLElement *categories
            = document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Categories"), false))
            m_categoryController->mergeCategories(categories);
    }
    if (TGInspector *inspector = TGInspector::inspectorRef()) {
        // Set before the refresh, so that the refresh already finds this controller as the
        // delegate.
        inspector->setDelegate(this);
        inspector->refreshInspector();
    }
}

std::unique_ptr<QMenu> StyleLayoutController::menuForRow(int row)
{
    if (row < 0 || row >= m_stylesArrayController->rowCount())
        return nullptr;
    // The right-clicked row becomes the selection, because "Edit..." works on the selected style
    // and not on a row number.
    selectStyleAtRow(row);
    // The menu has no parent and belongs to the caller, who must keep it alive while it is open.
    auto menu = std::make_unique<QMenu>();
    for (const ApplyItem &item : ApplyItems) {
        QAction *action = menu->addAction(QString::fromLatin1(item.title));
        action->setData(int(item.scope));
        // Copied by value into the lambda, which runs long after this loop has moved on.
        const StyleApplicationScope scope = item.scope;
        connect(action, &QAction::triggered, this, [this, scope] { applyStyleViaSlideController(scope); });
    }
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("Edit...")), &QAction::triggered, this, [this] { editStyles(); });
    return menu;
}

QString StyleLayoutController::toolTipForRow(int row) const
{
    const std::shared_ptr<TGStyle> style = m_stylesArrayController->styleAtRow(row);
    return style ? style->title() : QString();
}

std::unique_ptr<QMimeData> StyleLayoutController::writeRowsToPasteboard(const QList<int> &rows) const
{
    QModelIndexList indexes;
    for (int row : rows)
        indexes.append(m_stylesArrayController->index(row));
    // mimeData returns an object that the caller has to delete, so it goes straight into a
    // unique_ptr.
    return std::unique_ptr<QMimeData>(m_stylesArrayController->mimeData(indexes));
}

void StyleLayoutController::categoryControllerSelectedCategory(CategoryController *, const QString &category)
{
    // Brings back the full list first. If the previous category had cut ten styles down to three,
    // filtering without this would search only those three. For "All" the reloaded list is already
    // the result.
    refreshStyles();
    if (category.compare(AllCategory, Qt::CaseInsensitive) != 0)
        m_stylesArrayController->setStyles(stylesForCategory(category));
}

void StyleLayoutController::updateInspector(TGInspector *inspector)
{
    auto properties = std::make_unique<StyleProperties>(this);
    // Done before the move, after which properties is empty and the inspector owns the pane.
    properties->setDelegate(this);
    inspector->setInspectorPropertiesTitle(std::move(properties), QStringLiteral("Style"));
}

QVariant StyleLayoutController::objectToUpdateInspectorProperties(TGInspectorProperties *)
{
    const std::shared_ptr<TGStyle> selected = selectedStyle();
    // The variant holds a plain pointer and does not keep the style alive, so it must not be used
    // after the style has left the list. Without a selection the variant is invalid.
    return selected ? QVariant::fromValue(selected.get()) : QVariant();
}

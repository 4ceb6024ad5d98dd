/*
 * Keeps the list of styles and moves their contents between the style files and the shared look.
 * m_currentStyleID names the style whose contents the look holds, which can differ for a moment
 * from the selected row. A switch therefore writes the look to the current style's file first, and
 * only then loads the chosen style and records its identifier. Methods that select a row
 * themselves often block the selection model's signals, so that the selection handler does not
 * start a switch of its own. Thumbnails and the style browser are refreshed after the file has
 * been written.
 */
#include "Draftboard/styles/StyleFilesController.h"

#include "Draftboard/styles/StyleController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGModal.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGThumbnail.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGProgressDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString PackageExtension = QStringLiteral("tgs");
constexpr int ApplySelectedStyleDelay = 1000;

// The Categories element of the style's file as it is on disk (nullptr without one).
std::unique_ptr<TGXMLElement> storedCategoriesOf(const QString &identifier)
{
    // Reads the file afresh, since the look does not carry categories. The result is a copy
    // because the element found belongs to the document read here.
    const auto stored = TGStylesFileManager::newStyleDocumentForFileName(identifier);
    const TGXMLElement *root = stored ? stored->rootElement() : nullptr;
    const TGXMLElement *categories
        = root ? root->firstChildElementNamedRecursiveSearch(QStringLiteral("Categories"), false) : nullptr;
    return categories ? categories->copy() : nullptr;
}

// The style's document from the look, carrying the categories (whose the look knows nothing).
bool saveLookAsStyle(
    const TGStyle &style, const TGSlideLayersDataSource *look, std::unique_ptr<TGXMLElement> categories)
{
    // No document means nothing is written and the result is false. The categories are appended
    // before saving, as the saved document is the whole new content of the file.
    const auto document = style.styleDocumentForDataSource(look);
    if (!document)
        return false;
    if (categories)
        document->rootElement()->appendChild(std::move(categories));
    return StylesImportExportManager::saveStyleDocument(document.get());
}

// Asking for the browser creates it if it does not exist yet, and the shared StyleController along
// with it.
StyleLayoutController *styleBrowser()
{
    return &StyleController::sharedInstance().layoutController();
}

} // namespace

StyleFilesController::StyleFilesController()
    : m_stylesArrayController(new StyleListModel(this))
{
    m_stylesView = new QWidget();
    m_stylesView->setObjectName(QStringLiteral("files"));
    // StyleController finds its permanent tab by this property. With another value here,
    // removeStyleSpecificTabViewItems would take this page out together with the editor pages.
    m_stylesView->setProperty("identifier", QStringLiteral("files"));
    auto *layout = new QVBoxLayout(m_stylesView);
    m_stylesTable = new QTableView(m_stylesView);
    m_stylesTable->setObjectName(QStringLiteral("stylesTable"));
    m_stylesTable->setModel(m_stylesArrayController);
    m_stylesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_stylesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_stylesTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stylesTable->setIconSize(TGThumbnail::defaultThumbnailSize());
    m_stylesTable->horizontalHeader()->setStretchLastSection(true);
    m_stylesTable->horizontalHeader()->hide();
    m_stylesTable->verticalHeader()->hide();
    m_stylesTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_stylesTable->verticalHeader()->setDefaultSectionSize(TGThumbnail::defaultThumbnailSize().height() + 6);
    layout->addWidget(m_stylesTable, 1);

    auto *buttons = new QHBoxLayout();
    // The action is a generic parameter, so each button can pass its own lambda; the connection
    // ends with this controller.
    const auto addButton = [this, buttons](const QString &title, const QString &name, auto action) {
        auto *button = new QPushButton(title, m_stylesView);
        button->setObjectName(name);
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, action);
    };
    addButton(tr("New"), QStringLiteral("newStyleButton"), [this] { newStyle(); });
    addButton(tr("Duplicate"), QStringLiteral("duplicateStyleButton"), [this] { duplicateStyle(); });
    addButton(tr("Delete"), QStringLiteral("deleteStyleButton"), [this] { deleteStyle(); });
    buttons->addStretch();
    addButton(tr("Import..."), QStringLiteral("importStylesButton"), [this] { importStyles(); });
    addButton(tr("Export..."), QStringLiteral("exportStylesButton"), [this] { exportStyles(); });
    layout->addLayout(buttons);

    connect(m_stylesTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this] { tableViewSelectionDidChange(); });
    // A click on a new row arrives here after the selection change has already switched the style;
    // the second call then finds chosen and current equal and returns. Before the first load only
    // this path can switch, since the selection handler ignores a null m_currentStyleID.
    connect(m_stylesTable, &QTableView::clicked, this, [this] { tableRowSelected(); });

    refreshStyleFilesList();
    // The first load reaches for StyleController::sharedInstance(), which is not yet set while
    // that controller's constructor is making this object, so it has to run later from the event
    // loop. The timer is bound to this object and does not fire once it is gone.
    QTimer::singleShot(ApplySelectedStyleDelay, this, [this] { applySelectedStyleToSharedStyleDataSource(); });
}

StyleFilesController::~StyleFilesController()
{
    // The page is held by a QPointer, so if its parent has already deleted it this deletes
    // nullptr, which does nothing.
    delete m_stylesView.data();
}

int StyleFilesController::selectedRow() const
{
    const QModelIndexList rows = m_stylesTable->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// A row outside the list clears the selection, so callers can pass -1, or 0 for an empty list.
// Unless the caller blocks the selection model, a change made here reaches
// tableViewSelectionDidChange.
void StyleFilesController::selectRow(int row)
{
    QItemSelectionModel *selection = m_stylesTable->selectionModel();
    if (row < 0 || row >= m_stylesArrayController->rowCount()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex index = m_stylesArrayController->index(row);
    selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the current index, from which keyboard navigation starts, without touching the
    // selection just made.
    selection->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_stylesTable->scrollTo(index);
}

std::shared_ptr<TGStyle> StyleFilesController::selectedStyle() const
{
    return m_stylesArrayController->styleAtRow(selectedRow());
}

TGSlideLayersDataSource *StyleFilesController::stylesDataSource() const
{
    // Fetched on each call and not stored, because resetDataSource destroys the look and puts
    // another in its place.
    return StyleController::sharedInstance().stylesDataSource();
}

std::shared_ptr<TGStyle> StyleFilesController::styleWithIdentifier(const QString &identifier) const
{
    // A null m_currentStyleID ends here, so callers read it as "no current style" and skip saving.
    if (identifier.isEmpty())
        return nullptr;
    for (const std::shared_ptr<TGStyle> &style : m_stylesArrayController->styles()) {
        if (style->identifier().compare(identifier, Qt::CaseInsensitive) == 0)
            return style;
    }
    return nullptr;
}

void StyleFilesController::refreshStyleFilesList()
{
    // The list is rebuilt from the files: the same style stays selected, else the first one.
    const std::shared_ptr<TGStyle> selected = selectedStyle();
    const QString selectedID = selected ? selected->identifier() : QString();
    // Rebuilding the rows disturbs the selection. Unblocked, that could start a switch, which
    // writes the look to a file in the middle of the reload.
    const QSignalBlocker blocker(m_stylesTable->selectionModel());
    StylesImportExportManager::refreshStylesForArrayControllerUpdateThumbnailImage(
        m_stylesArrayController, StyleThumbnails::Without);
    const int row = selectedID.isNull() ? -1 : m_stylesArrayController->rowOfIdentifier(selectedID);
    // An identifier that is no longer listed gives a negative row and falls back to row 0; with an
    // empty list selectRow finds 0 out of range and clears the selection.
    selectRow(row >= 0 ? row : 0);
    // The view also misses the blocked selection signals, so it is told to repaint.
    m_stylesTable->viewport()->update();
}

// Works like refreshStyleFilesList, but has the thumbnails updated as well.
void StyleFilesController::refreshStyleFilesListAndUpdateThumbnailImages()
{
    const QSignalBlocker blocker(m_stylesTable->selectionModel());
    const std::shared_ptr<TGStyle> selected = selectedStyle();
    const QString selectedID = selected ? selected->identifier() : QString();
    StylesImportExportManager::refreshStylesForArrayControllerUpdateThumbnailImage(
        m_stylesArrayController, StyleThumbnails::With);
    const int row = selectedID.isNull() ? -1 : m_stylesArrayController->rowOfIdentifier(selectedID);
    selectRow(row >= 0 ? row : 0);
}

void StyleFilesController::selectStyleAndApplyToStyleDataSource(const TGStyle *style)
{
    const int row
        = StylesImportExportManager::indexOfStyleInArrayControllerMatchingStyle(m_stylesArrayController, style);
    // A style that is not in the list leaves both the selection and the look as they were.
    if (row == StylesImportExportManager::NotFound)
        return;
    {
        // With the handler silent, the load happens once, through the call after this block.
        const QSignalBlocker blocker(m_stylesTable->selectionModel());
        selectRow(row);
    }
    applySelectedStyleToSharedStyleDataSource();
}

void StyleFilesController::applySelectedStyleToSharedStyleDataSource()
{
    const std::shared_ptr<TGStyle> style = selectedStyle();
    if (!style)
        return;
    // The look is filled before setupControls, so the text and shape editors show the new values;
    // the identifier then marks the look as belonging to this style.
    style->applyStyleToDataSource(stylesDataSource());
    StyleController::sharedInstance().setupControls();
    m_currentStyleID = style->identifier();
}

bool StyleFilesController::saveStyle(const TGStyle *style)
{
    if (!style)
        return false;
    // The categories are read from the file as an argument, before the save replaces that file.
    return saveLookAsStyle(*style, stylesDataSource(), storedCategoriesOf(style->identifier()));
}

void StyleFilesController::updateAndSaveThumbnailOfCurrentStyle()
{
    // After a deletion the old identifier finds no listed style, so the look is not written back
    // to a file that was just removed.
    const std::shared_ptr<TGStyle> current = styleWithIdentifier(m_currentStyleID);
    if (!current)
        return;
    saveStyle(current.get());
    StylesImportExportManager::createThumbnailImageForStyle(current);
    styleBrowser()->refreshStyles();
}

std::shared_ptr<TGStyle> StyleFilesController::newStyle()
{
    // The look is about to be replaced, so edits of the selected style are written first.
    if (const std::shared_ptr<TGStyle> selected = selectedStyle())
        saveStyle(selected.get());
    return createAndAddNewStyle();
}

std::shared_ptr<TGStyle> StyleFilesController::createAndAddNewStyle()
{
    StyleController &controller = StyleController::sharedInstance();
    std::shared_ptr<TGStyle> style = TGStyle::style();
    {
        // Without the blocker, inserting and selecting the row could start a switch while the new
        // style is only half set up.
        const QSignalBlocker blocker(m_stylesTable->selectionModel());
        m_stylesArrayController->insertStyleAtRow(style, 0);
        selectRow(0);
    }
    m_currentStyleID = QString();
    applySelectedStyleToSharedStyleDataSource();
    controller.setToDefaults();
    controller.refreshStylesTabView();
    // The new style starts from a fresh look, so this has to come before saveStyle, which writes
    // whatever the shared look holds at that moment.
    controller.resetDataSource();
    saveStyle(style.get());
    StylesImportExportManager::createThumbnailImageForStyle(style);
    styleBrowser()->refreshStyles();
    return style;
}

std::shared_ptr<TGStyle> StyleFilesController::duplicateStyle()
{
    const std::shared_ptr<TGStyle> selected = selectedStyle();
    if (!selected)
        return nullptr;
    const int position = StylesImportExportManager::indexOfStyleInArrayControllerMatchingStyle(
        m_stylesArrayController, selected.get());
    // Brings the original's file up to date, so that the copy is made from the same look and from
    // the categories now on disk.
    saveStyle(selected.get());

    std::shared_ptr<TGStyle> copy = selected->copy();
    TGSlideLayersDataSource *look = stylesDataSource();
    saveLookAsStyle(*copy, look, storedCategoriesOf(selected->identifier()));
    // The copy counts its own use of the background image, so deleting the original later
    // leaves the image to the copy.
    const QString background = look->backgroundImageMD5WithPathExtension(true);
    if (!background.isEmpty() && !look->backgroundImageMD5().isEmpty())
        TGMediaManager::addMediaReferencesForExistingMediaFilesForActivityID({ background }, copy->identifier());

    // The copy goes directly below the original, for example to row 3 when the original is in row
    // 2, or to the end when the original is not found.
    const int row
        = position == StylesImportExportManager::NotFound ? m_stylesArrayController->rowCount() : position + 1;
    m_stylesArrayController->insertStyleAtRow(copy, row);
    // Signals are not blocked here: once a current style is set, the selection handler writes it
    // and loads the copy into the look.
    selectRow(m_stylesArrayController->rowOfIdentifier(copy->identifier()));
    styleBrowser()->refreshStyles();
    return copy;
}

bool StyleFilesController::deleteStyle()
{
    const std::shared_ptr<TGStyle> selected = selectedStyle();
    if (!selected)
        return false;
    const QStringList buttons { QStringLiteral("No"), QStringLiteral("Yes") };
    // The answer is the position in the button list: 0 for "No" and 1 for "Yes". Anything but 1
    // leaves the style alone.
    const int answer = TGModal::runAlert(QStringLiteral("Delete \"%1\" Style").arg(selected->title()),
        QStringLiteral("Are you sure you wish to delete this style?"), buttons);
    if (answer != 1)
        return false;
    // Taken before the removal. Deleting row 2 of three leaves two rows and selects min(2, 1) = 1;
    // deleting the only row gives min(0, -1) = -1, which clears the selection.
    const int row = selectedRow();
    StylesImportExportManager::deleteStyle(selected.get());
    m_stylesArrayController->removeStyle(selected.get());
    // The neighbour takes the selection, as long as there is one.
    selectRow(std::min(row, m_stylesArrayController->rowCount() - 1));
    // With no style left, the editors go back to their defaults and, if the panel is visible,
    // their tabs are removed.
    if (!selectedStyle()) {
        StyleController &controller = StyleController::sharedInstance();
        controller.setToDefaults();
        controller.refreshStylesTabView();
    }
    styleBrowser()->refreshStyles();
    return true;
}

void StyleFilesController::importStyles()
{
    const QStringList paths = TGFileManager::filePathsFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
        QStringLiteral("Import Styles"), { PackageExtension }, false);
    if (!paths.isEmpty())
        importStylesAtPaths(paths);
}

void StyleFilesController::exportStyles()
{
    const QString path
        = TGFileManager::filePathFromSaveFileDialogWithTitleAllowedFileTypesRequiredFileTypeDefaultFilePath(
            QStringLiteral("Export All Styles"), { PackageExtension }, PackageExtension, QString());
    if (!path.isEmpty())
        StylesImportExportManager::exportStylesToPath(m_stylesArrayController->styles(), path);
}

void StyleFilesController::importStylesAtPaths(const QStringList &paths)
{
    // Both flags are set before the import because finishImport reads them: the first selects its
    // full path, the second the reload of the browser.
    m_importInProgress = true;
    m_userImported = true;
    StylesImportExportManager::importStylePackagesAtPaths(paths);
    finishImport();
}

void StyleFilesController::finishImport()
{
    // Called with no import under way, it only reloads the rows of both lists and leaves the files
    // and the look alone.
    if (!m_importInProgress) {
        styleBrowser()->reloadData();
        m_stylesArrayController->reloadRows();
        return;
    }
    m_importInProgress = false;
    // The look may hold edits of the style it shows; they are written before the list is read
    // again and the look reloaded from the files.
    if (const std::shared_ptr<TGStyle> current = styleWithIdentifier(m_currentStyleID))
        saveStyle(current.get());
    if (m_userImported) {
        styleBrowser()->refreshStyles();
        m_userImported = false;
    }
    // The list is rebuilt first because the load works on the selected row, and the tabs depend on
    // whether any style is selected.
    refreshStyleFilesList();
    applySelectedStyleToSharedStyleDataSource();
    StyleController::sharedInstance().refreshStylesTabView();
    TGProgressDialog::sharedInstance().closeDialog();
}

void StyleFilesController::tableViewSelectionDidChange()
{
    // Null until the first load has run: the look then belongs to no style yet, so there is
    // nothing to switch from.
    if (m_currentStyleID.isNull())
        return;
    switchToSelectedStyle();
}

void StyleFilesController::tableRowSelected()
{
    switchToSelectedStyle();
}

void StyleFilesController::switchToSelectedStyle()
{
    const std::shared_ptr<TGStyle> chosen = m_stylesArrayController->styleAtRow(selectedRow());
    if (!chosen)
        return;
    const std::shared_ptr<TGStyle> current = styleWithIdentifier(m_currentStyleID);
    if (current && current->identifier().compare(chosen->identifier(), Qt::CaseInsensitive) == 0)
        return;
    // Has to run before m_currentStyleID changes and the look is reloaded, otherwise the old
    // style's edits would be lost or saved under the chosen style.
    updateAndSaveThumbnailOfCurrentStyle();
    m_currentStyleID = chosen->identifier();
    applySelectedStyleToSharedStyleDataSource();
}

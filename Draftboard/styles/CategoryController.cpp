/*
 * Keeps a list of category names in step with an XML file and offers it through a combo box and an
 * editing panel. Both views share one item model, which refreshCategories() clears and fills from
 * the file. An edit loads a new document, changes it and hands it to saveAndRefresh(), so the
 * model follows the file and is not patched in place. Text typed in the table takes the same path,
 * queued by the item delegate until the editor is done. Picks in the combo box and changes to the
 * list go out through two optional callback interfaces. The controls must be built before the
 * first refresh, which fills the model they show.
 */
#include "Draftboard/styles/CategoryController.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGKeyPanel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString RootName = QStringLiteral("Categories");
const QString CategoryName = QStringLiteral("Category");
const QString AllCategory = QStringLiteral("All");
const QString UntitledName = QStringLiteral("untitled");
constexpr int MaximumVisibleComboBoxItems = 10;

// Finds Category elements at any depth, so a nested one gets a row too; a null root gives an empty
// list.
QList<TGXMLElement *> categoryElements(const TGXMLElement *root)
{
    return root ? root->childElementsNamedRecursiveSearch(CategoryName, true) : QList<TGXMLElement *>();
}

bool containsNameIgnoringCase(const QStringList &names, const QString &name)
{
    return std::any_of(names.cbegin(), names.cend(),
        [&name](const QString &other) { return other.compare(name, Qt::CaseInsensitive) == 0; });
}

// The names of the root's direct Category children.
QStringList directCategoryNames(const TGXMLElement *root)
{
    return root ? root->stringValuesOfChildrenNamedRecursiveSearch(CategoryName, false) : QStringList();
}

// Strips spaces and tabs only; a line break or other white space at an end stays, unlike with
// QString::trimmed(). For "\t My list " the size is 10, begin stops at 2 and end at 9, so mid(2,
// 7) gives "My list". In a text of blanks alone begin reaches end, the second loop does not run
// and the result is empty.
QString trimmedOfSpacesAndTabs(const QString &text)
{
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Edits typed into the panel's table go through the controller, which rewrites the file and
// rebuilds the list; the model itself is never written by the view. The rename runs once the
// editor has closed, so the view never sees its model reset while it commits.
class CategoryRenameDelegate : public QStyledItemDelegate
{
public:
    CategoryRenameDelegate(CategoryController *controller, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_controller(controller)
    {
    }
    // Leaves the model argument alone and does not call the base class, which would write the text
    // straight into the item and bypass the file.
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        const auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        const QString text = line->text();
        // The row is kept as a plain number because a QModelIndex must not be held until a later
        // event: a refresh in between would make it stale.
        const int row = index.row();
        QPointer<CategoryController> controller(m_controller);
        // A direct call would clear the model while the view is still committing its editor. The
        // queued call runs from the event loop afterwards, and the QPointer covers a controller
        // that is gone by then.
        QMetaObject::invokeMethod(
            m_controller,
            [controller, text, row] {
                if (controller)
                    controller->tableViewSetObjectValueForRow(text, row);
            },
            Qt::QueuedConnection);
    }

private:
    CategoryController *m_controller;
};

} // namespace

CategoryController::CategoryController(const QString &categoriesDocumentPath, QObject *parent)
    : QObject(parent)
    , m_categoriesModel(new QStandardItemModel(this))
    , m_categoriesDocumentPath(categoriesDocumentPath)
{
    // The order matters: refreshCategories() restores the combo box's entry and sets its visible
    // length, so the box has to exist by then.
    buildControls();
    refreshCategories();
    // No delegate is set yet: this first selection reaches nobody.
    if (m_categoriesComboBox && m_categoriesComboBox->count() > 0) {
        m_categoriesComboBox->setCurrentIndex(0);
        // Called by hand because setCurrentIndex() does not emit activated(), the signal connected
        // to selectCategory().
        selectCategory();
    }
}

// The owner's view may have deleted the control box already; the QPointer is then null and delete
// does nothing. Deleting both widgets here also means that the views go before their model, which
// is a child of this object and lives until the QObject destructor runs.
CategoryController::~CategoryController()
{
    delete m_controlBox.data();
    delete m_categoriesPanel.data();
}

void CategoryController::buildControls()
{
    // Has no parent until the owner places it in a view, so until then the destructor is what
    // frees it.
    m_controlBox = new QWidget();
    m_controlBox->setObjectName(QStringLiteral("categoryControls"));
    auto *boxLayout = new QHBoxLayout(m_controlBox);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    m_categoriesComboBox = new QComboBox(m_controlBox);
    m_categoriesComboBox->setObjectName(QStringLiteral("categoriesComboBox"));
    m_categoriesComboBox->setModel(m_categoriesModel);
    m_categoriesComboBox->setMinimumWidth(140);
    auto *editButton = new QPushButton(tr("Edit..."), m_controlBox);
    editButton->setObjectName(QStringLiteral("editCategoriesButton"));
    boxLayout->addWidget(m_categoriesComboBox, 1);
    boxLayout->addWidget(editButton);
    // activated() fires for a choice by the user and not for setCurrentIndex(), so rebuilding the
    // list does not look like a pick.
    connect(m_categoriesComboBox, &QComboBox::activated, this, [this] { selectCategory(); });
    connect(editButton, &QPushButton::clicked, this, [this] { editCategories(); });

    m_categoriesPanel
        = new TGKeyPanel(QRectF(0, 0, 240, 300), TGKeyPanel::TitledWindowMask | TGKeyPanel::ClosableWindowMask);
    m_categoriesPanel->setFloatingPanel(true);
    m_categoriesPanel->setWindowTitle(tr("Categories"));
    auto *content = new QWidget();
    auto *panelLayout = new QVBoxLayout(content);
    m_categoriesTable = new QTableView(content);
    m_categoriesTable->setObjectName(QStringLiteral("categoriesTable"));
    m_categoriesTable->setModel(m_categoriesModel);
    // The rename delegate belongs to the table, so it is destroyed along with the table in the
    // panel.
    m_categoriesTable->setItemDelegate(new CategoryRenameDelegate(this, m_categoriesTable));
    m_categoriesTable->horizontalHeader()->setStretchLastSection(true);
    m_categoriesTable->horizontalHeader()->hide();
    m_categoriesTable->verticalHeader()->hide();
    m_categoriesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, since remove() and selectedCategory() work on a single name.
    m_categoriesTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_categoriesTable->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    auto *buttons = new QHBoxLayout();
    auto *addButton = new QPushButton(QStringLiteral("+"), content);
    addButton->setObjectName(QStringLiteral("addCategoryButton"));
    auto *removeButton = new QPushButton(QStringLiteral("-"), content);
    removeButton->setObjectName(QStringLiteral("removeCategoryButton"));
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch();
    panelLayout->addWidget(m_categoriesTable, 1);
    panelLayout->addLayout(buttons);
    m_categoriesPanel->setContentView(content);
    connect(addButton, &QPushButton::clicked, this, [this] { add(); });
    connect(removeButton, &QPushButton::clicked, this, [this] { remove(); });
}

// The delegate is not owned: it must outlive this controller or be cleared with nullptr, which
// makes both casts null and stops the callbacks. The callback interfaces inherit their base
// virtually, so a class with both still has one base to pass here, and getting back from a virtual
// base needs dynamic_cast rather than static_cast.
void CategoryController::setDelegate(CategoryControllerDelegate *delegate)
{
    m_selectionDelegate = dynamic_cast<CategorySelectionDelegate *>(delegate);
    m_changeDelegate = dynamic_cast<CategoryChangeDelegate *>(delegate);
}

// An empty path, a file that cannot be read within the size limit, text that does not parse and a
// document without a root all end as nullptr. A caller that gets a document can therefore use
// rootElement() without a test.
std::unique_ptr<TGXMLDocument> CategoryController::newCategoriesDocumentAtPath(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    const std::optional<QByteArray> data
        = TGFileManager::contentsOfFileAtPathWithMaximumSize(path, TGFileManager::MaximumDocumentFileSize);
    if (!data)
        return nullptr;
    auto document = TGXMLDocument::documentWithData(*data);
    if (!document || !document->rootElement())
        return nullptr;
    return document;
}

// Shared ownership of the same result; a nullptr stays nullptr.
std::shared_ptr<TGXMLDocument> CategoryController::categoriesDocumentAtPath(const QString &path)
{
    return newCategoriesDocumentAtPath(path);
}

// Refuses a document without a root, which newCategoriesDocumentAtPath() would not accept on the
// next read. A failed write is logged with its reason and answered with false.
bool CategoryController::saveCategoriesDocumentAtPath(const TGXMLDocument *document, const QString &path)
{
    if (!document || !document->rootElement() || path.isEmpty())
        return false;
    QString error;
    if (!document->writeToFile(path, &error)) {
        qCWarning(lcDraftboard).noquote()
            << QStringLiteral("The categories \"%1\" could not be saved: %2").arg(path, error);
        return false;
    }
    return true;
}

std::unique_ptr<TGXMLDocument> CategoryController::defaultCategoriesDocument()
{
    auto root = std::make_unique<TGXMLElement>(RootName);
    root->createAndAddChildNamedWithStringValue(CategoryName, AllCategory);
    return std::make_unique<TGXMLDocument>(std::move(root));
}

// Each call gives the caller a separate document with a root, so the edit methods can change it
// freely and drop it when they refuse. The default exists in memory only until some edit saves it.
std::unique_ptr<TGXMLDocument> CategoryController::categoriesDocument() const
{
    if (auto document = newCategoriesDocumentAtPath(m_categoriesDocumentPath))
        return document;
    return defaultCategoriesDocument();
}

// Reads the rows of the model, so it gives the names as of the last refresh, not a new look at the
// file.
QStringList CategoryController::categories() const
{
    QStringList names;
    for (int row = 0; row < m_categoriesModel->rowCount(); ++row)
        names.append(m_categoriesModel->item(row)->text());
    return names;
}

QString CategoryController::selectedCategory() const
{
    const quint32 index = indexOfSelectedCategory();
    return index == NoSelectedCategory ? QString() : m_categoriesModel->item(int(index))->text();
}

// Takes the lowest selected row, as selectedRows() promises no order. Without a selection it
// returns NoSelectedCategory, which callers must test before using the number as a row.
quint32 CategoryController::indexOfSelectedCategory() const
{
    const QModelIndexList rows = m_categoriesTable->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return NoSelectedCategory;
    int first = rows.first().row();
    for (const QModelIndex &index : rows)
        first = std::min(first, index.row());
    return quint32(first);
}

// An index outside the rows, such as -1, clears the selection instead of being ignored.
void CategoryController::selectCategoryAtIndex(int index)
{
    QItemSelectionModel *selection = m_categoriesTable->selectionModel();
    if (index < 0 || index >= m_categoriesModel->rowCount()) {
        selection->clearSelection();
        return;
    }
    selection->select(
        m_categoriesModel->index(index, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The refresh runs after a failed save as well: it reads the file again, so the list drops the
// change that did not reach the disk. The rebuild resets the model, which loses the table's
// selection and makes old model indexes invalid.
bool CategoryController::saveAndRefresh(const TGXMLDocument &document)
{
    const bool saved = saveCategoriesDocumentAtPath(&document, m_categoriesDocumentPath);
    refreshCategories();
    return saved;
}

void CategoryController::notifyCategoriesChanged()
{
    if (m_changeDelegate)
        m_changeDelegate->categoriesHaveChangedForController(this);
}

// Refuses an empty name and one that differs from a direct child only in case; the name is stored
// as given, without trimming. It does not call the change delegate, so a caller that wants the
// owner told must do that, as add() does.
bool CategoryController::addCategory(const QString &name)
{
    const auto document = categoriesDocument();
    TGXMLElement *root = document->rootElement();
    if (name.isEmpty() || containsNameIgnoringCase(directCategoryNames(root), name))
        return false;
    root->createAndAddChildNamedWithStringValue(CategoryName, name);
    return saveAndRefresh(*document);
}

bool CategoryController::add()
{
    const auto document = categoriesDocument();
    const QStringList names = directCategoryNames(document->rootElement());
    QString name = UntitledName;
    // With "Untitled" and "untitled1" in the file, "untitled" clashes, then "untitled1" clashes,
    // and "untitled2" is taken. The loop ends because the list is finite and each number gives a
    // new name.
    for (int number = 1; containsNameIgnoringCase(names, name); ++number)
        name = UntitledName + QString::number(number);
    const bool added = addCategory(name);
    if (added)
        notifyCategoriesChanged();
    return added;
}

// Works in two stages: the model turns the row into the name shown, then a new document is
// searched for that name. If the file has changed since the last refresh and no longer holds the
// name, nothing is written. The change delegate is not called for a rename.
bool CategoryController::renameCategoryAtIndex(const QString &name, int index)
{
    const QString newName = trimmedOfSpacesAndTabs(name);
    if (newName.isEmpty() || index < 0 || index >= m_categoriesModel->rowCount())
        return false;
    const QString shownName = m_categoriesModel->item(index)->text();
    // Needed because the clash test below leaves out the renamed entry itself: without this line
    // "maths" to "Maths" would pass and be saved.
    if (shownName.compare(newName, Qt::CaseInsensitive) == 0)
        return false;

    const auto document = categoriesDocument();
    const QList<TGXMLElement *> elements = categoryElements(document->rootElement());
    // The element is found by the name the row shows: rows and root children need not line up
    // (comments, foreign children, nested elements).
    TGXMLElement *shown = nullptr;
    // Holds the texts of all elements but the one to rename. With All, Maths and Physics, renaming
    // Maths to "physics" leaves All and Physics here, and the clash with Physics refuses it.
    QStringList others;
    for (TGXMLElement *element : elements) {
        const QString text = element->stringValue();
        if (!shown && text == shownName)
            shown = element;
        else
            others.append(text);
    }
    if (!shown || containsNameIgnoringCase(others, newName))
        return false;
    shown->setStringValue(newName);
    return saveAndRefresh(*document);
}

bool CategoryController::remove()
{
    // Copied before the removal, since the refresh that follows resets the model and the
    // selection. A null string means that no row was selected.
    const QString selected = selectedCategory();
    const bool removed = !selected.isNull() && removeCategory(selected);
    notifyCategoriesChanged();
    return removed;
}

bool CategoryController::removeCategory(const QString &name)
{
    const auto document = categoriesDocument();
    TGXMLElement *root = document->rootElement();
    for (TGXMLElement *element : root->childElementsNamedRecursiveSearch(CategoryName, false)) {
        // The match is exact, case included, unlike the clash tests for new names. The loop is
        // left right after the child is taken, so the root's children are not searched again once
        // changed.
        if (element->stringValue() == name) {
            root->takeChild(element);
            return saveAndRefresh(*document);
        }
    }
    return false;
}

bool CategoryController::mergeCategories(const TGXMLElement *categories)
{
    if (!categories)
        return false;
    const auto document = categoriesDocument();
    TGXMLElement *root = document->rootElement();
    // Starts with the names at any depth in the file and grows with each one appended, so a name
    // that comes twice in the incoming elements is added once. With All and Maths present,
    // incoming "maths", "Art" and "art" add only "Art".
    QStringList names;
    for (const TGXMLElement *element : categoryElements(root))
        names.append(element->stringValue());
    // The element given may itself be one Category, or hold them at any depth.
    QStringList incoming;
    if (categories->name() == CategoryName)
        incoming.append(categories->stringValue());
    for (const TGXMLElement *element : categoryElements(categories))
        incoming.append(element->stringValue());
    bool appended = false;
    for (const QString &name : std::as_const(incoming)) {
        // Trimming serves only to detect a blank name; the name is compared and stored untrimmed.
        if (name.trimmed().isEmpty() || containsNameIgnoringCase(names, name))
            continue;
        root->createAndAddChildNamedWithStringValue(CategoryName, name);
        names.append(name);
        appended = true;
    }
    if (!appended)
        return false;
    const bool saved = saveAndRefresh(*document);
    notifyCategoriesChanged();
    return saved;
}

void CategoryController::editCategories()
{
    // Subtracting the panel's own middle turns the screen's centre into a top left corner. With
    // the centre at (960, 540), a 240 by 300 panel has its middle at (119, 149) and moves to (841,
    // 391).
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_categoriesPanel->move(screen->availableGeometry().center() - m_categoriesPanel->rect().center());
    m_categoriesPanel->makeKeyAndOrderFront();
}

void CategoryController::selectCategory()
{
    if (m_selectionDelegate && m_categoriesComboBox)
        m_selectionDelegate->categoryControllerSelectedCategory(this, m_categoriesComboBox->currentText());
}

// The answer of the rename is not needed: the view did not write the model, so after a refused
// edit the row still shows its old name.
void CategoryController::tableViewSetObjectValueForRow(const QString &text, int row)
{
    const QString name = trimmedOfSpacesAndTabs(text);
    if (name.isEmpty())
        return;
    renameCategoryAtIndex(name, row);
}

// Rebuilds all rows from the file and gives each the state 0, so ticks set by the property panes
// do not survive a refresh and have to be set again.
void CategoryController::refreshCategories()
{
    const QString shown = m_categoriesComboBox ? m_categoriesComboBox->currentText() : QString();
    // Clearing and refilling the model moves the combo box's current index several times; blocking
    // its signals hides those steps from listeners. A null pointer is accepted here.
    const QSignalBlocker blocker(m_categoriesComboBox.data());
    m_categoriesModel->clear();
    const auto document = categoriesDocument();
    for (const TGXMLElement *element : categoryElements(document->rootElement())) {
        auto *item = new QStandardItem(element->stringValue());
        item->setData(0, CategoryStateRole);
        m_categoriesModel->appendRow(item);
    }
    if (!m_categoriesComboBox)
        return;
    // The combo box keeps showing the name it showed, while the list still holds it.
    const int index = m_categoriesComboBox->findText(shown);
    // The name is gone after a rename or removal, and the box then falls back to the first row, or
    // to -1 when the list is empty.
    m_categoriesComboBox->setCurrentIndex(index >= 0 ? index : (m_categoriesModel->rowCount() > 0 ? 0 : -1));
    adjustCategoriesComboBox();
}

// Fits the popup to the list up to the limit: 4 names give 4 lines, 25 give 10. An empty list
// leaves the earlier setting.
void CategoryController::adjustCategoriesComboBox()
{
    const int count = m_categoriesModel->rowCount();
    if (count > 0 && m_categoriesComboBox)
        m_categoriesComboBox->setMaxVisibleItems(std::min(count, MaximumVisibleComboBoxItems));
}

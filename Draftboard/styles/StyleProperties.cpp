/*
 * Builds an inspector page for one style and turns each edit into an immediate write. The style is
 * looked up through the browser when an edit happens, so no style pointer is kept between calls.
 * Category ticks live in the browser's own records: a change there comes back as the model's
 * dataChanged signal and saves the whole category list, while the name field goes through a
 * rename. m_applying is raised while the code itself fills or ticks the page, so that loading a
 * style is not taken for an edit.
 */
#include "Draftboard/styles/StyleProperties.h"

#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/RecordCheckList.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString AllValue = QStringLiteral("All");
constexpr int StateRole = CategoryController::CategoryStateRole;

} // namespace

StyleProperties::StyleProperties(StyleLayoutController *browser)
    : m_browser(browser)
{
    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("styleProperties"));
    auto *layout = new QVBoxLayout(view.get());
    auto *form = new QFormLayout();
    m_nameField = new QLineEdit(view.get());
    m_nameField->setObjectName(QStringLiteral("styleName"));
    form->addRow(tr("Name:"), m_nameField);
    layout->addLayout(form);
    m_allCategoriesCheckBox = new QCheckBox(tr("All Categories"), view.get());
    m_allCategoriesCheckBox->setObjectName(QStringLiteral("allCategoriesCheckBox"));
    layout->addWidget(m_allCategoriesCheckBox);
    if (QStandardItemModel *categories = categoriesArrayController()) {
        m_categoriesList = RecordCheckList::newCheckBoxList(categories, view.get(), QStringLiteral("categoriesList"));
        layout->addWidget(m_categoriesList, 1);
        // Ticks are noticed as changes of the model, not of a widget. A change that names only
        // other roles, such as the text, saves nothing.
        connect(categories, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (!m_applying && roles.contains(StateRole))
                    selectCategory();
            });
    }
    // The page takes over the root widget; the raw pointers to the fields stay usable because the
    // fields are its children.
    setPropertiesView(std::move(view));
    // clicked comes from the user and not from setChecked, so updateAllCheckBox can set the box
    // without starting another selectAll.
    connect(m_allCategoriesCheckBox, &QCheckBox::clicked, this, [this](bool checked) { selectAll(checked); });
    connect(m_nameField, &QLineEdit::editingFinished, this, [this] { setStyleName(m_nameField->text()); });
}

StyleProperties::~StyleProperties() = default;

QStandardItemModel *StyleProperties::categoriesArrayController() const
{
    return m_browser ? m_browser->categoryController().categoriesArrayController() : nullptr;
}

std::shared_ptr<TGStyle> StyleProperties::shownStyle() const
{
    return m_browser ? m_browser->selectedStyle() : nullptr;
}

// The name is remembered even while a style is loading or none is selected; only the rename
// depends on both. Comparing titles first matters because editingFinished also arrives when the
// field is left unchanged.
void StyleProperties::setStyleName(const QString &styleName)
{
    m_styleName = styleName;
    if (m_applying)
        return;
    const std::shared_ptr<TGStyle> style = shownStyle();
    if (style && style->title() != styleName)
        StylesImportExportManager::renameStyleTo(style.get(), styleName);
}

// With records A, B and C, ticks on A and C give "A", "C", and ticks on all three give "All". No
// tick gives an empty list, but a null or empty model gives "All", since 0 ticked equals 0 rows.
QStringList StyleProperties::appliedValuesForArrayController(const QAbstractItemModel *arrayController)
{
    QStringList values;
    const int count = arrayController ? arrayController->rowCount() : 0;
    for (int row = 0; row < count; ++row) {
        const QModelIndex index = arrayController->index(row, 0);
        if (arrayController->data(index, StateRole).toInt() == 1)
            values.append(arrayController->data(index, Qt::DisplayRole).toString());
    }
    return values.size() == count ? QStringList { AllValue } : values;
}

std::unique_ptr<TGXMLElement> StyleProperties::categoriesElement() const
{
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("Categories"));
    for (const QString &category : appliedValuesForArrayController(categoriesArrayController()))
        element->createAndAddChildNamedWithStringValue(QStringLiteral("Category"), category);
    return element;
}

// Loads the style's document anew and exchanges just its category element before saving. False
// means that no style is selected, that its document could not be had, or that the save itself
// reported failure.
bool StyleProperties::saveCategories()
{
    const std::shared_ptr<TGStyle> style = shownStyle();
    if (!style)
        return false;
    const auto document = TGStylesFileManager::newStyleDocumentForFileName(style->identifier());
    if (!document)
        return false;
    RecordCheckList::replaceOrAppendChild(document->rootElement(), categoriesElement());
    return StylesImportExportManager::saveStyleDocument(document.get());
}

void StyleProperties::selectAll(bool ticked)
{
    QStandardItemModel *categories = categoriesArrayController();
    if (!categories)
        return;
    // Without the flag each record changed by the loop could trigger its own save; this way one
    // save follows when all have their state.
    m_applying = true;
    RecordCheckList::tickAllRecords(categories, ticked);
    m_applying = false;
    saveCategories();
    updateAllCheckBox();
}

void StyleProperties::selectCategory()
{
    saveCategories();
    updateAllCheckBox();
}

void StyleProperties::updateAllCheckBox()
{
    const QStandardItemModel *categories = categoriesArrayController();
    m_allCategoriesCheckBox->setChecked(categories && RecordCheckList::everyRecordTicked(categories));
}

// A null style leaves the page as it was. The box is brought up to date last, because it is
// derived from the ticks just set.
void StyleProperties::applyPropertiesForStyle(const TGStyle *style)
{
    if (!style)
        return;
    m_applying = true;
    m_styleName = style->title();
    m_nameField->setText(m_styleName);
    if (QStandardItemModel *categories = categoriesArrayController())
        RecordCheckList::tickListedRecords(categories, style->categories().value_or(QStringList()));
    m_applying = false;
    updateAllCheckBox();
}

void StyleProperties::applyPropertiesToObject(const QVariant &)
{
    // Every change is written when it is made.
}

void StyleProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    // A variant holding another type yields a null pointer here, which applyPropertiesForStyle
    // ignores.
    applyPropertiesForStyle(object.value<TGStyle *>());
}

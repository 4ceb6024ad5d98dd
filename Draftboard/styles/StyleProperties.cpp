#include "Draftboard/styles/StyleProperties.h"

#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString AllValue = QStringLiteral("All");
constexpr int StateRole = CategoryController::CategoryStateRole;

// Shows the category records as check boxes: a record's "state" is the item's check state.
class CategoryCheckBoxModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, StateRole).toInt() == 1 ? Qt::Checked : Qt::Unchecked;
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole)
            return false;
        return QIdentityProxyModel::setData(index, value.toInt() == Qt::Checked ? 1 : 0, StateRole);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return (QIdentityProxyModel::flags(index) | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable;
    }
};

bool everyRecordTicked(const QAbstractItemModel *model)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->data(model->index(row, 0), StateRole).toInt() != 1)
            return false;
    }
    return true;
}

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
        m_categoriesList = new QListView(view.get());
        m_categoriesList->setObjectName(QStringLiteral("categoriesList"));
        auto *proxy = new CategoryCheckBoxModel(m_categoriesList);
        proxy->setSourceModel(categories);
        m_categoriesList->setModel(proxy);
        m_categoriesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_categoriesList->setSelectionMode(QAbstractItemView::NoSelection);
        layout->addWidget(m_categoriesList, 1);
        connect(categories, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (!m_applying && roles.contains(StateRole))
                    selectCategory();
            });
    }
    setPropertiesView(std::move(view));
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

void StyleProperties::setStyleName(const QString &styleName)
{
    m_styleName = styleName;
    if (m_applying)
        return;
    const std::shared_ptr<TGStyle> style = shownStyle();
    if (style && style->title() != styleName)
        StylesImportExportManager::renameStyleTo(style.get(), styleName);
}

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

bool StyleProperties::saveCategories()
{
    const std::shared_ptr<TGStyle> style = shownStyle();
    if (!style)
        return false;
    const auto document = TGStylesFileManager::newStyleDocumentForFileName(style->identifier());
    if (!document)
        return false;
    TGXMLElement *root = document->rootElement();
    std::unique_ptr<TGXMLElement> element = categoriesElement();
    if (TGXMLElement *old = root->firstChildElementNamedRecursiveSearch(QStringLiteral("Categories"), false)) {
        const int index = root->indexOfChild(old);
        root->takeChild(old);
        root->insertChild(std::move(element), index);
    } else {
        root->appendChild(std::move(element));
    }
    return StylesImportExportManager::saveStyleDocument(document.get());
}

void StyleProperties::selectAll(bool ticked)
{
    QStandardItemModel *categories = categoriesArrayController();
    if (!categories)
        return;
    m_applying = true;
    for (int row = 0; row < categories->rowCount(); ++row)
        categories->setData(categories->index(row, 0), ticked ? 1 : 0, StateRole);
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
    m_allCategoriesCheckBox->setChecked(categories && everyRecordTicked(categories));
}

void StyleProperties::applyPropertiesForStyle(const TGStyle *style)
{
    if (!style)
        return;
    m_applying = true;
    m_styleName = style->title();
    m_nameField->setText(m_styleName);
    const QStringList listed = style->categories().value_or(QStringList());
    const bool all = std::any_of(listed.cbegin(), listed.cend(),
        [](const QString &name) { return name.compare(AllValue, Qt::CaseInsensitive) == 0; });
    if (QStandardItemModel *categories = categoriesArrayController()) {
        for (int row = 0; row < categories->rowCount(); ++row) {
            const QModelIndex index = categories->index(row, 0);
            const bool ticked = all || listed.contains(categories->data(index, Qt::DisplayRole).toString());
            categories->setData(index, ticked ? 1 : 0, StateRole);
        }
    }
    m_applying = false;
    updateAllCheckBox();
}

void StyleProperties::applyPropertiesToObject(const QVariant &)
{
    // Every change is written when it is made.
}

void StyleProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForStyle(object.value<TGStyle *>());
}

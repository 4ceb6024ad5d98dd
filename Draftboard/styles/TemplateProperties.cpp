#include "Draftboard/styles/TemplateProperties.h"

#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/TemplateLayoutController.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/styles/TGTemplate.h"
#include "Slidework/styles/TGTemplateFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString AllValue = QStringLiteral("All");

// Shows a list of records as check boxes: a record's "state" is the item's check state.
class RecordCheckBoxModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::CheckStateRole)
            return QIdentityProxyModel::data(index, TemplateProperties::stateRole()).toInt() == 1 ? Qt::Checked
                                                                                                  : Qt::Unchecked;
        return QIdentityProxyModel::data(index, role);
    }
    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::CheckStateRole)
            return false;
        const int state = value.toInt() == Qt::Checked ? 1 : 0;
        return QIdentityProxyModel::setData(index, state, TemplateProperties::stateRole());
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return (QIdentityProxyModel::flags(index) | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable;
    }
};

int recordState(const QAbstractItemModel *model, int row)
{
    return model->data(model->index(row, 0), TemplateProperties::stateRole()).toInt();
}

bool everyRecordTicked(const QAbstractItemModel *model)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (recordState(model, row) != 1)
            return false;
    }
    return true;
}

// Ticks the records the template lists; all of them when it lists "All" (any case).
void tickListedRecords(QAbstractItemModel *model, const QStringList &listed)
{
    const bool all = std::any_of(listed.cbegin(), listed.cend(),
        [](const QString &value) { return value.compare(AllValue, Qt::CaseInsensitive) == 0; });
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const bool ticked = all || listed.contains(model->data(index, Qt::DisplayRole).toString());
        model->setData(index, ticked ? 1 : 0, TemplateProperties::stateRole());
    }
}

QListView *newCheckBoxList(QAbstractItemModel *records, QWidget *parent, const QString &name)
{
    auto *list = new QListView(parent);
    list->setObjectName(name);
    auto *proxy = new RecordCheckBoxModel(list);
    proxy->setSourceModel(records);
    list->setModel(proxy);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    return list;
}

} // namespace

int TemplateProperties::stateRole()
{
    return CategoryController::CategoryStateRole;
}

TemplateProperties::TemplateProperties(TemplateLayoutController *browser)
    : m_browser(browser)
    , m_questionTypes(new QStandardItemModel(this))
{
    for (const QString &type : TGQuestionTypeDefines::questionTypeStrings()) {
        auto *item = new QStandardItem(type);
        item->setData(1, stateRole());
        m_questionTypes->appendRow(item);
    }

    auto view = std::make_unique<QWidget>();
    view->setObjectName(QStringLiteral("templateProperties"));
    auto *layout = new QVBoxLayout(view.get());
    auto *form = new QFormLayout();
    m_nameField = new QLineEdit(view.get());
    m_nameField->setObjectName(QStringLiteral("templateName"));
    form->addRow(tr("Name:"), m_nameField);
    layout->addLayout(form);

    m_allQuestionTypesCheckBox = new QCheckBox(tr("All Question Types"), view.get());
    m_allQuestionTypesCheckBox->setObjectName(QStringLiteral("allQuestionTypesCheckBox"));
    m_questionTypesList = newCheckBoxList(m_questionTypes, view.get(), QStringLiteral("questionTypesList"));
    layout->addWidget(m_allQuestionTypesCheckBox);
    layout->addWidget(m_questionTypesList, 1);

    m_allCategoriesCheckBox = new QCheckBox(tr("All Categories"), view.get());
    m_allCategoriesCheckBox->setObjectName(QStringLiteral("allCategoriesCheckBox"));
    layout->addWidget(m_allCategoriesCheckBox);
    if (QStandardItemModel *categories = categoriesArrayController()) {
        m_categoriesList = newCheckBoxList(categories, view.get(), QStringLiteral("categoriesList"));
        layout->addWidget(m_categoriesList, 1);
        connect(categories, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (!m_applying && roles.contains(stateRole()))
                    selectCategory();
            });
    }
    setPropertiesView(std::move(view));

    connect(m_questionTypes, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
            if (!m_applying && roles.contains(stateRole()))
                selectQuestionType();
        });
    connect(m_allQuestionTypesCheckBox, &QCheckBox::clicked, this,
        [this](bool checked) { selectAll(TemplatePropertiesList::QuestionTypes, checked); });
    connect(m_allCategoriesCheckBox, &QCheckBox::clicked, this,
        [this](bool checked) { selectAll(TemplatePropertiesList::Categories, checked); });
    connect(m_nameField, &QLineEdit::editingFinished, this, [this] { setTemplateName(m_nameField->text()); });
}

TemplateProperties::~TemplateProperties() = default;

QStandardItemModel *TemplateProperties::categoriesArrayController() const
{
    return m_browser ? m_browser->categoryController().categoriesArrayController() : nullptr;
}

std::shared_ptr<TGTemplate> TemplateProperties::selectedTemplate() const
{
    return m_browser ? m_browser->selectedTemplate() : nullptr;
}

void TemplateProperties::setTemplateName(const QString &templateName)
{
    m_templateName = templateName;
    if (m_applying)
        return;
    const std::shared_ptr<TGTemplate> selected = selectedTemplate();
    if (!selected || selected->title() == templateName)
        return;
    const std::shared_ptr<TGXMLDocument> document = selected->templateDocument();
    if (!document)
        return;
    selected->setTitle(templateName);
    document->rootElement()->setAttributeWithStringValue(QStringLiteral("Name"), templateName);
    TGTemplateFileManager::saveTemplateDocument(document.get());
}

QStringList TemplateProperties::appliedValuesForArrayController(const QAbstractItemModel *arrayController)
{
    QStringList values;
    if (!arrayController)
        return values;
    for (int row = 0; row < arrayController->rowCount(); ++row) {
        if (recordState(arrayController, row) == 1)
            values.append(arrayController->data(arrayController->index(row, 0), Qt::DisplayRole).toString());
    }
    if (!values.isEmpty() && values.size() == arrayController->rowCount())
        return { AllValue };
    return values;
}

std::unique_ptr<TGXMLElement> TemplateProperties::questionTypesElement() const
{
    if (!selectedTemplate())
        return nullptr;
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("QuestionTypes"));
    for (const QString &type : appliedValuesForArrayController(m_questionTypes))
        element->createAndAddChildNamedWithStringValue(QStringLiteral("Type"), type);
    return element;
}

std::unique_ptr<TGXMLElement> TemplateProperties::categoriesElement() const
{
    if (!selectedTemplate())
        return nullptr;
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("Categories"));
    for (const QString &category : appliedValuesForArrayController(categoriesArrayController()))
        element->createAndAddChildNamedWithStringValue(QStringLiteral("Category"), category);
    return element;
}

bool TemplateProperties::saveElement(std::unique_ptr<TGXMLElement> element)
{
    const std::shared_ptr<TGTemplate> selected = selectedTemplate();
    if (!selected || !element)
        return false;
    const std::shared_ptr<TGXMLDocument> document = selected->templateDocument();
    if (!document)
        return false;
    TGXMLElement *root = document->rootElement();
    TGXMLElement *old = root->firstChildElementNamedRecursiveSearch(element->name(), false);
    if (old) {
        const int index = root->indexOfChild(old);
        root->takeChild(old);
        root->insertChild(std::move(element), index);
    } else {
        root->appendChild(std::move(element));
    }
    return TGTemplateFileManager::saveTemplateDocument(document.get());
}

bool TemplateProperties::saveQuestionTypes()
{
    return saveElement(questionTypesElement());
}

bool TemplateProperties::saveCategories()
{
    return saveElement(categoriesElement());
}

void TemplateProperties::selectAll(TemplatePropertiesList list, bool ticked)
{
    QAbstractItemModel *records
        = list == TemplatePropertiesList::QuestionTypes ? m_questionTypes : categoriesArrayController();
    if (!records)
        return;
    m_applying = true;
    for (int row = 0; row < records->rowCount(); ++row)
        records->setData(records->index(row, 0), ticked ? 1 : 0, stateRole());
    m_applying = false;
    if (list == TemplatePropertiesList::QuestionTypes)
        saveQuestionTypes();
    else
        saveCategories();
    updateAllCheckBoxes();
}

void TemplateProperties::selectQuestionType()
{
    saveQuestionTypes();
    updateAllCheckBoxes();
}

void TemplateProperties::selectCategory()
{
    saveCategories();
    updateAllCheckBoxes();
}

void TemplateProperties::updateAllCheckBoxes()
{
    m_allQuestionTypesCheckBox->setChecked(everyRecordTicked(m_questionTypes));
    const QStandardItemModel *categories = categoriesArrayController();
    m_allCategoriesCheckBox->setChecked(categories && everyRecordTicked(categories));
}

void TemplateProperties::applyPropertiesForTemplate(const TGTemplate *templateObject)
{
    if (!templateObject)
        return;
    m_applying = true;
    m_templateName = templateObject->title();
    m_nameField->setText(m_templateName);
    tickListedRecords(m_questionTypes, templateObject->questionTypes().value_or(QStringList()));
    if (QStandardItemModel *categories = categoriesArrayController())
        tickListedRecords(categories, templateObject->categories());
    m_applying = false;
    updateAllCheckBoxes();
}

void TemplateProperties::applyPropertiesToObject(const QVariant &)
{
    // Every change is written when it is made.
}

void TemplateProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    applyPropertiesForTemplate(object.value<TGTemplate *>());
}

/*
 * Edits the name, question types and categories of the template selected in the browser and saves
 * each change at once. A tick changes a record in a list model, whose dataChanged signal leads to
 * building a fresh XML element from the ticked records, putting it into the template's document
 * and saving that. The template is looked up again for each save, so edits go to whatever is
 * selected at that moment. While the panel fills itself or ticks a whole list, m_applying is set
 * so that its own changes are not taken for the user's.
 */
#include "Draftboard/styles/TemplateProperties.h"

#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/RecordCheckList.h"
#include "Draftboard/styles/TemplateLayoutController.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/styles/TGTemplate.h"
#include "Slidework/styles/TGTemplateFileManager.h"
#include "Toolbelt/TGXMLElement.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Stands in for a fully ticked list. The browser's filters accept it for whatever type or category
// they look for.
const QString AllValue = QStringLiteral("All");

int recordState(const QAbstractItemModel *model, int row)
{
    return model->data(model->index(row, 0), TemplateProperties::stateRole()).toInt();
}

} // namespace

int TemplateProperties::stateRole()
{
    // Both lists use the role of the category records, so the same helpers can read and tick
    // either of them.
    return CategoryController::CategoryStateRole;
}

TemplateProperties::TemplateProperties(TemplateLayoutController *browser)
    : m_browser(browser)
    , m_questionTypes(new QStandardItemModel(this))
{
    for (const QString &type : TGQuestionTypeDefines::questionTypeStrings()) {
        auto *item = new QStandardItem(type);
        // Types start out ticked. The model is not connected to its handler yet, so this saves
        // nothing.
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
    m_questionTypesList
        = RecordCheckList::newCheckBoxList(m_questionTypes, view.get(), QStringLiteral("questionTypesList"));
    layout->addWidget(m_allQuestionTypesCheckBox);
    layout->addWidget(m_questionTypesList, 1);

    m_allCategoriesCheckBox = new QCheckBox(tr("All Categories"), view.get());
    m_allCategoriesCheckBox->setObjectName(QStringLiteral("allCategoriesCheckBox"));
    layout->addWidget(m_allCategoriesCheckBox);
    if (QStandardItemModel *categories = categoriesArrayController()) {
        m_categoriesList = RecordCheckList::newCheckBoxList(categories, view.get(), QStringLiteral("categoriesList"));
        layout->addWidget(m_categoriesList, 1);
        // The categories model belongs to the browser's category controller and not to this panel.
        // Passing this object as context ends the connection when the panel is destroyed, while
        // the model lives on.
        connect(categories, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                // Changes to other roles, such as a category's text, do not alter which records
                // are ticked and so cause no save.
                if (!m_applying && roles.contains(stateRole()))
                    selectCategory();
            });
    }
    // Ownership moves on here and the local pointer becomes empty, so widgets that take view.get()
    // as their parent have to be made before this line.
    setPropertiesView(std::move(view));

    connect(m_questionTypes, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
            if (!m_applying && roles.contains(stateRole()))
                selectQuestionType();
        });
    // Listens to clicked and not toggled, because updateAllCheckBoxes() calls setChecked(), which
    // emits toggled but not clicked. With toggled, unticking one record would clear this box and
    // so untick the whole list.
    connect(m_allQuestionTypesCheckBox, &QCheckBox::clicked, this,
        [this](bool checked) { selectAll(TemplatePropertiesList::QuestionTypes, checked); });
    connect(m_allCategoriesCheckBox, &QCheckBox::clicked, this,
        [this](bool checked) { selectAll(TemplatePropertiesList::Categories, checked); });
    // Fires on Return or when the field loses focus, so a name is saved once per edit and not per
    // key.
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
    // Leaving the field without a change ends here, so it does not rewrite the file.
    if (!selected || selected->title() == templateName)
        return;
    const std::shared_ptr<TGXMLDocument> document = selected->templateDocument();
    if (!document)
        return;
    // The title in memory and the Name attribute are changed together to keep them in step.
    // Without a document neither is touched.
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
    // With three records, three ticks give {"All"}, two give their two names and none gives an
    // empty list. The check for emptiness keeps a model without rows from counting as fully
    // ticked, since 0 equals 0.
    if (!values.isEmpty() && values.size() == arrayController->rowCount())
        return { AllValue };
    return values;
}

std::unique_ptr<TGXMLElement> TemplateProperties::questionTypesElement() const
{
    if (!selectedTemplate())
        return nullptr;
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("QuestionTypes"));
    // With nothing ticked the element is still made, just without children. Saving it then
    // replaces the earlier list, so the template no longer matches a question type.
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

// Takes over the element and gives it to the document. A null element, which the builders return
// when nothing is selected, is refused before the document is touched.
bool TemplateProperties::saveElement(std::unique_ptr<TGXMLElement> element)
{
    const std::shared_ptr<TGTemplate> selected = selectedTemplate();
    if (!selected || !element)
        return false;
    const std::shared_ptr<TGXMLDocument> document = selected->templateDocument();
    if (!document)
        return false;
    RecordCheckList::replaceOrAppendChild(document->rootElement(), std::move(element));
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
    // Ticking changes records one by one, and each change would otherwise start a save: up to ten
    // writes for ten records. With the flag set, the list is saved once afterwards.
    m_applying = true;
    RecordCheckList::tickAllRecords(records, ticked);
    m_applying = false;
    if (list == TemplatePropertiesList::QuestionTypes)
        saveQuestionTypes();
    else
        saveCategories();
    updateAllCheckBoxes();
}

// Writes the full list of ticked types and not just the changed one, since the stored element is
// replaced as a whole.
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
    m_allQuestionTypesCheckBox->setChecked(RecordCheckList::everyRecordTicked(m_questionTypes));
    const QStandardItemModel *categories = categoriesArrayController();
    // Without a browser there is no categories model, and the box stays unticked.
    m_allCategoriesCheckBox->setChecked(categories && RecordCheckList::everyRecordTicked(categories));
}

void TemplateProperties::applyPropertiesForTemplate(const TGTemplate *templateObject)
{
    // Without a template the panel keeps showing what it has.
    if (!templateObject)
        return;
    // Has to be set before the first tick. Otherwise a half-filled list would be saved into the
    // selected template while its values are still being shown.
    m_applying = true;
    m_templateName = templateObject->title();
    m_nameField->setText(m_templateName);
    RecordCheckList::tickListedRecords(m_questionTypes, templateObject->questionTypes().value_or(QStringList()));
    if (QStandardItemModel *categories = categoriesArrayController())
        RecordCheckList::tickListedRecords(categories, templateObject->categories());
    m_applying = false;
    // The handlers that normally update the two "all" boxes were held back by the flag, so the
    // boxes are brought up to date here.
    updateAllCheckBoxes();
}

void TemplateProperties::applyPropertiesToObject(const QVariant &)
{
    // Every change is written when it is made.
}

void TemplateProperties::applyPropertiesForInspectedObject(const QVariant &object)
{
    // value() gives null for an invalid variant or one of another type, and
    // applyPropertiesForTemplate() returns at once on null.
    applyPropertiesForTemplate(object.value<TGTemplate *>());
}

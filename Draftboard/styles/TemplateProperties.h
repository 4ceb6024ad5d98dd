#pragma once

#include "Slidework/styles/TGTemplate.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <memory>

class QAbstractItemModel;
class QCheckBox;
class QLineEdit;
class QListView;
class QStandardItemModel;
class TGXMLElement;
class TemplateLayoutController;

Q_DECLARE_METATYPE(TGTemplate *)

// Which list an "all" check box of the template page ticks.
enum class TemplatePropertiesList { QuestionTypes = 0, Categories = 1 };

// The inspector page "Template": the selected template's name, and check-box lists of the
// question types and of the template library's categories for which it is meant. Each click is
// written to the template's document at once; ticking every entry of a list stores "All".
class TemplateProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    // The role of a record's "state" (1 ticked, 0 not), the same in both lists.
    static int stateRole();

    explicit TemplateProperties(TemplateLayoutController *browser);
    ~TemplateProperties() override;

    QStandardItemModel *questionTypeArrayController() const { return m_questionTypes; }
    // The template browser's category records themselves.
    QStandardItemModel *categoriesArrayController() const;
    QCheckBox *allQuestionTypesCheckBox() const { return m_allQuestionTypesCheckBox; }
    QCheckBox *allCategoriesCheckBox() const { return m_allCategoriesCheckBox; }
    QLineEdit *nameField() const { return m_nameField; }

    QString templateName() const { return m_templateName; }
    // A new name for the selected template goes into its title and its document's Name.
    void setTemplateName(const QString &templateName);

    // The texts of the ticked records, in order; the single "All" when every record is ticked.
    static QStringList appliedValuesForArrayController(const QAbstractItemModel *arrayController);
    std::unique_ptr<TGXMLElement> questionTypesElement() const;
    std::unique_ptr<TGXMLElement> categoriesElement() const;
    bool saveQuestionTypes();
    bool saveCategories();

    // The "all" check boxes: every record of the list takes the state, then the list is saved.
    void selectAll(TemplatePropertiesList list, bool ticked);
    // A record's check box was clicked: the list is saved and its "all" box follows.
    void selectQuestionType();
    void selectCategory();

    void applyPropertiesForTemplate(const TGTemplate *templateObject);
    void applyPropertiesToObject(const QVariant &object) override;

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    std::shared_ptr<TGTemplate> selectedTemplate() const;
    bool saveElement(std::unique_ptr<TGXMLElement> element);
    void updateAllCheckBoxes();

    TemplateLayoutController *m_browser = nullptr;
    QStandardItemModel *m_questionTypes = nullptr;
    QCheckBox *m_allQuestionTypesCheckBox = nullptr;
    QCheckBox *m_allCategoriesCheckBox = nullptr;
    QLineEdit *m_nameField = nullptr;
    QListView *m_questionTypesList = nullptr;
    QListView *m_categoriesList = nullptr;
    QString m_templateName;
    bool m_applying = false;
};

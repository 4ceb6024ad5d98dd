#pragma once

#include "Widgetry/TGKeyPanel.h"

#include <QComboBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class CategoryController;
class QStandardItemModel;
class QTableView;
class QWidget;

class TGXMLDocument;
class TGXMLElement;

// The owner of a category list implements either callback interface, or both; setDelegate()
// records which with dynamic_cast and calls only those.
class CategoryControllerDelegate
{
public:
    virtual ~CategoryControllerDelegate() = default;
};

class CategorySelectionDelegate : public virtual CategoryControllerDelegate
{
public:
    // The user picked a name in the combo box.
    virtual void categoryControllerSelectedCategory(CategoryController *controller, const QString &category) = 0;
};

class CategoryChangeDelegate : public virtual CategoryControllerDelegate
{
public:
    // A name was added, removed or merged in.
    virtual void categoriesHaveChangedForController(CategoryController *controller) = 0;
};

// The category names of one library (styles or templates), kept in the library's
// "Categories.xml": root Categories, one Category element per name. The file is read again for
// every operation, never cached; a missing or unreadable file reads as the single name "All"
// (written out with the first change). Names are compared without regard to case.
//
// The list model holds one row per name (the display text is the name; CategoryStateRole keeps
// the "ticked" state the property panes use), and the combo box, the editing panel's table and the
// panes all show that same model, rebuilt from the file after every edit.
class CategoryController : public QObject
{
    Q_OBJECT

public:
    static constexpr quint32 NoSelectedCategory = 0xFFFFFFFFu;
    // The role under which a row keeps its "state" (1 ticked, 0 not) for the property panes.
    static constexpr int CategoryStateRole = Qt::UserRole + 1;

    explicit CategoryController(const QString &categoriesDocumentPath, QObject *parent = nullptr);
    ~CategoryController() override;

    void setDelegate(CategoryControllerDelegate *delegate);
    bool categoryClientRespondsToSelectedCategoryDelegate() const { return m_selectionDelegate != nullptr; }
    bool categoryClientRespondsToChangedDelegate() const { return m_changeDelegate != nullptr; }

    // The combo box with its edit button, for the owner to place in its own view.
    QWidget *categoryControls() const { return m_controlBox; }
    // The combo box lives in the owner's view once placed there; nullptr after that view is gone.
    QComboBox *categoriesComboBox() const { return m_categoriesComboBox; }
    TGKeyPanel *categoriesPanel() const { return m_categoriesPanel; }
    QTableView *categoriesTable() const { return m_categoriesTable; }
    QStandardItemModel *categoriesArrayController() const { return m_categoriesModel; }
    QString categoriesDocumentPath() const { return m_categoriesDocumentPath; }
    void setCategoriesDocumentPath(const QString &path) { m_categoriesDocumentPath = path; }

    // The document of the file; nullptr when it cannot be read (no default here).
    static std::unique_ptr<TGXMLDocument> newCategoriesDocumentAtPath(const QString &path);
    static std::shared_ptr<TGXMLDocument> categoriesDocumentAtPath(const QString &path);
    static bool saveCategoriesDocumentAtPath(const TGXMLDocument *document, const QString &path);
    // Categories with the single Category "All".
    static std::unique_ptr<TGXMLDocument> defaultCategoriesDocument();
    // This list's file, or the default list when it cannot be read; never nullptr.
    std::unique_ptr<TGXMLDocument> categoriesDocument() const;

    QStringList categories() const;
    // The first entry selected in the editing panel's table; null when none is.
    QString selectedCategory() const;
    quint32 indexOfSelectedCategory() const;
    void selectCategoryAtIndex(int index);

    // Edits read the file, change it, save it and refresh the list. Each answers whether the file
    // now holds the change (false for a refused edit and for a failed save).
    bool addCategory(const QString &name);
    // Adds the first free name of "untitled", "untitled1", "untitled2", ...
    bool add();
    // Renames the name the list shows at the row. The typed name is trimmed; a blank name, a
    // change of letter case alone and a name another entry already has change nothing.
    bool renameCategoryAtIndex(const QString &name, int index);
    // Removes the selected name.
    bool remove();
    // Removes the first Category whose text is exactly the name.
    bool removeCategory(const QString &name);
    // Appends every name of the element's Category elements (any depth) that the list lacks, in
    // their order. Nothing is written when none is new.
    bool mergeCategories(const TGXMLElement *categories);

    void editCategories();
    // The combo box's action: its text goes to the owner.
    void selectCategory();
    // The panel's table, edited in place.
    void tableViewSetObjectValueForRow(const QString &text, int row);
    void refreshCategories();
    void adjustCategoriesComboBox();

private:
    bool saveAndRefresh(const TGXMLDocument &document);
    void notifyCategoriesChanged();
    void buildControls();

    QPointer<QWidget> m_controlBox;
    QPointer<QComboBox> m_categoriesComboBox;
    QPointer<TGKeyPanel> m_categoriesPanel;
    QTableView *m_categoriesTable = nullptr;
    QStandardItemModel *m_categoriesModel = nullptr;
    CategorySelectionDelegate *m_selectionDelegate = nullptr;
    CategoryChangeDelegate *m_changeDelegate = nullptr;
    QString m_categoriesDocumentPath;
};

#pragma once

#include "Slidework/styles/TGStyle.h"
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
class StyleLayoutController;
class TGXMLElement;

Q_DECLARE_METATYPE(TGStyle *)

// The inspector page "Style": the name of the style a browser has selected, and the style
// library's categories as a check list of the ones the style is meant for. Edits go to the style
// the page shows, that is the selection of the browser that made the page, and are written at
// once; every category ticked (or none listed) is stored as the single "All".
class StyleProperties : public TGInspectorProperties
{
    Q_OBJECT

public:
    explicit StyleProperties(StyleLayoutController *browser);
    ~StyleProperties() override;

    // The browser's category records themselves.
    QStandardItemModel *categoriesArrayController() const;
    QCheckBox *allCategoriesCheckBox() const { return m_allCategoriesCheckBox; }
    QLineEdit *nameField() const { return m_nameField; }

    QString styleName() const { return m_styleName; }
    // A different name renames the shown style (record and file); the same name writes nothing.
    void setStyleName(const QString &styleName);

    // The ticked names in order; the single "All" when every record is ticked (no records too).
    static QStringList appliedValuesForArrayController(const QAbstractItemModel *arrayController);
    std::unique_ptr<TGXMLElement> categoriesElement() const;
    bool saveCategories();
    // The "All" box: every record takes the state, then the categories are saved.
    void selectAll(bool ticked);
    // A record's box was clicked.
    void selectCategory();

    void applyPropertiesForStyle(const TGStyle *style);
    void applyPropertiesToObject(const QVariant &object) override;

protected:
    void applyPropertiesForInspectedObject(const QVariant &object) override;

private:
    std::shared_ptr<TGStyle> shownStyle() const;
    void updateAllCheckBox();

    StyleLayoutController *m_browser = nullptr;
    QCheckBox *m_allCategoriesCheckBox = nullptr;
    QLineEdit *m_nameField = nullptr;
    QListView *m_categoriesList = nullptr;
    QString m_styleName;
    bool m_applying = false;
};

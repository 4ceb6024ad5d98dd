#pragma once

#include "Draftboard/styles/CategoryController.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QListView;
class QWidget;
class StyleListModel;
class TGStyle;

// The style browser: the styles of the library with their thumbnails, and the style library's
// category list ("Categories.xml" in the Styles folder), through which the rest of the editor
// reaches styles.
class StyleLayoutController : public QObject, public CategorySelectionDelegate
{
    Q_OBJECT

public:
    StyleLayoutController();
    ~StyleLayoutController() override;

    CategoryController &categoryController() { return *m_categoryController; }
    StyleListModel *stylesArrayController() const { return m_stylesArrayController; }
    // The browser's page for the editor's library tabs: identifier "styles", label "Styles".
    QWidget *styleLayoutTabViewItem() const { return m_styleView; }

    // Lists the style files again; missing thumbnails are rendered a group at a time.
    void refreshStyles();
    // Redraws the rows, so that thumbnails that arrived show.
    void reloadData();

    // The library's style with that identifier (compared with case); nullptr when there is none
    // or its file does not read.
    std::shared_ptr<TGStyle> styleForIdentifier(const QString &identifier) const;

    void categoryControllerSelectedCategory(CategoryController *controller, const QString &category) override;
    QString selectedCategory() const { return m_selectedCategory; }

private:
    std::unique_ptr<CategoryController> m_categoryController;
    StyleListModel *m_stylesArrayController = nullptr;
    QPointer<QWidget> m_styleView;
    QListView *m_stylesList = nullptr;
    QString m_selectedCategory = QStringLiteral("All");
};

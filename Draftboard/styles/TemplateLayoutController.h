#pragma once

#include "Draftboard/styles/CategoryController.h"
#include "Platform/TGNotificationCenter.h"
#include "Widgetry/TGInspector.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QTableView>

#include <memory>

class QItemSelectionModel;
class QMenu;
class QMimeData;
class QWidget;
class TGSlide;
class TGTemplate;
class TemplateListModel;

// Posted by the question set-up when the type of the question being edited is set; the user info
// holds the type's code under "question type".
inline const QString TGSetQuestionTypeNotification = QStringLiteral("TGSetQuestionTypeNotification");
inline const QString TGSetQuestionTypeNotificationQuestionTypeKey = QStringLiteral("question type");

// The template browser, a tab of the editor's library area: the templates of the library that
// fit the category picked in its combo box and, while its filter is on, the type of the question
// being edited. It makes templates from the current slide, deletes, imports and exports them,
// lets them be dragged onto the slide and opens their properties in the inspector.
class TemplateLayoutController : public QObject,
                                 public CategorySelectionDelegate,
                                 public TGInspectorDelegate,
                                 public TGInspectorPropertiesObjectDelegate
{
    Q_OBJECT

public:
    static constexpr float DefaultRowHeight = 135.0f;

    // The one browser, made on first use.
    static TemplateLayoutController *sharedInstance();
    static bool hasSharedInstance();
    static void releaseSharedInstance();

    TemplateLayoutController();
    ~TemplateLayoutController() override;

    // The browser's page for the library tabs: identifier "templates", label "Templates".
    QWidget *templateLayoutTabViewItem() const { return m_templateView; }
    static QString tabIdentifier() { return QStringLiteral("templates"); }
    static QString tabLabel() { return QStringLiteral("Templates"); }
    QTableView *templatesTable() const { return m_templatesTable; }
    TemplateListModel *templateArrayController() const { return m_templateArrayController; }
    CategoryController &categoryController() { return *m_categoryController; }
    float rowHeight() const { return m_rowHeight; }

    bool filterByQuestionTypeState() const { return m_filterByQuestionTypeState; }
    // The current question type becomes the focused question's (0 without one), then the list
    // is filtered again.
    void setFilterByQuestionTypeState(bool filterByQuestionType);
    int tempQuestionType() const { return m_tempQuestionType; }
    QString tempCategoryType() const { return m_tempCategoryType; }

    std::shared_ptr<TGTemplate> selectedTemplate() const;
    void selectTemplateAtRow(int row);

    // Templates listing "All" or the type's word (or the category), without regard to case.
    static QList<std::shared_ptr<TGTemplate>> templatesForQuestionTypeFromTemplates(
        int questionType, const QList<std::shared_ptr<TGTemplate>> &templates);
    static QList<std::shared_ptr<TGTemplate>> templatesForCategoryFromTemplates(
        const QString &category, const QList<std::shared_ptr<TGTemplate>> &templates);
    static QList<std::shared_ptr<TGTemplate>> templatesForQuestionType(int questionType);
    static QList<std::shared_ptr<TGTemplate>> templatesForCategory(const QString &category);
    // The first shown template of that identifier, compared without regard to case.
    std::shared_ptr<TGTemplate> templateForIdentifier(const QString &identifier) const;

    // Every template, unfiltered.
    void refreshTemplates();
    // The templates of the current category, then (filter on) of the current question type.
    void refreshTemplatesWithConstraints();

    // Actions.
    // A template from the editor's current slide; false without a slide or with empty bounds.
    bool createTemplate();
    // The slide's objects become the template's ScreenObjects, its drawing the thumbnail.
    bool createTemplateFromSlideWithBounds(TGSlide *slide, const QSizeF &bounds);
    bool deleteTemplate();
    void importTemplates();
    bool importTemplatesAtPaths(const QStringList &paths);
    void exportTemplates();
    void showTemplateInspector();
    void tableRowSelected();

    // The row's menu (and the row becomes selected); nullptr for no row.
    std::unique_ptr<QMenu> menuForRow(int row);
    QString toolTipForRow(int row) const;
    // What dragging the rows puts on the pasteboard.
    std::unique_ptr<QMimeData> writeRowsToPasteboard(const QList<int> &rows) const;

    void categoryControllerSelectedCategory(CategoryController *controller, const QString &category) override;
    void questionTypeHasBeenSet(const TGNotification &notification);
    void updateInspector(TGInspector *inspector) override;
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *properties) override;

private:
    void buildView();

    QPointer<QWidget> m_templateView;
    QWidget *m_categoryPlaceholderView = nullptr;
    TemplateListModel *m_templateArrayController = nullptr;
    QPointer<QTableView> m_templatesTable;
    // Kept here rather than by the table, which the window's tab view may destroy first.
    QItemSelectionModel *m_templateSelection = nullptr;
    std::unique_ptr<CategoryController> m_categoryController;
    float m_rowHeight = DefaultRowHeight;
    bool m_filterByQuestionTypeState = false;
    int m_tempQuestionType = 0;
    QString m_tempCategoryType = QStringLiteral("All");
    TGNotificationCenter::Token m_questionTypeToken = 0;
};

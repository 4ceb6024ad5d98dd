#pragma once

#include "Draftboard/styles/CategoryController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Widgetry/TGInspector.h"
#include "Widgetry/TGInspectorProperties.h"

#include <QList>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QItemSelectionModel;
class QMenu;
class QMimeData;
class LocalQuestion;
class QWidget;
class TGActivity;
class TGStyle;

// The scope a style is applied to, as the browser's menu items carry it in their tags.
enum class StyleApplicationScope { Activity = 0, Question = 1, Slide = 2 };

// The style browser: the styles of the library with their thumbnails, narrowed by the category
// picked in its combo box, and the style library's category list ("Categories.xml" in the Styles
// folder). The rest of the editor finds styles through it by identifier, always over the whole
// library, so that a category choice hides styles only from this list.
class StyleLayoutController : public QObject,
                              public CategorySelectionDelegate,
                              public TGInspectorDelegate,
                              public TGInspectorPropertiesObjectDelegate
{
    Q_OBJECT

public:
    static constexpr float DefaultRowHeight = 135.0f;

    StyleLayoutController();
    ~StyleLayoutController() override;

    CategoryController &categoryController() { return *m_categoryController; }
    StyleListModel *stylesArrayController() const { return m_stylesArrayController; }
    QListView *stylesTable() const { return m_stylesTable; }
    float rowHeight() const { return m_rowHeight; }
    // The browser's page for the editor's library tabs: identifier "styles", label "Styles".
    QWidget *styleLayoutTabViewItem() const { return m_styleView; }
    static QString tabIdentifier() { return QStringLiteral("styles"); }
    static QString tabLabel() { return QStringLiteral("Styles"); }

    std::shared_ptr<TGStyle> selectedStyle() const;
    void selectStyleAtRow(int row);

    // The library's style with that identifier (compared with case); nullptr when there is none
    // or its file does not read.
    std::shared_ptr<TGStyle> styleForIdentifier(const QString &identifier) const;
    // The styles found for the identifiers, in their order; identifiers that find none are left out.
    QList<std::shared_ptr<TGStyle>> stylesForIdentifiers(const QStringList &identifiers) const;
    // The listed styles whose files list "All" (any case) or exactly the category.
    QList<std::shared_ptr<TGStyle>> stylesForCategory(const QString &category) const;

    // Lists the style files again; missing thumbnails are rendered a group at a time.
    void refreshStyles();
    void refreshStyleFilesList() { refreshStyles(); }
    // Gives the listed styles their thumbnails again.
    void refreshStylePreviews();
    // Redraws the rows, so that thumbnails that arrived show.
    void reloadData();

    // Shows the style editor with the browser's selected style chosen there.
    void editStyles();
    // A click on a row: the style's own categories join the list, and an open inspector shows it.
    void tableRowSelected();
    // The row's menu (the row becomes selected); nullptr for no row.
    std::unique_ptr<QMenu> menuForRow(int row);

    // Applying the selected style (StyleLayoutControllerApply.cpp): to the focused slide (its own
    // Style), the focused question or the whole activity, whose slides then follow it. The
    // canvas slide takes the style as one undoable edit; the restyled slides get new thumbnails,
    // with the progress dialog from 11 slides on. Nothing without a selected style.
    void applyStyleViaSlideController(StyleApplicationScope scope);
    // The scope's slides restyled and their thumbnails rendered; no questions: the activity.
    void updateThumbnailsForQuestionsInActivityToReflectStyle(const std::optional<QList<LocalQuestion *>> &questions,
        TGActivity *activity, const std::shared_ptr<TGStyle> &style);
    // The canvas slide takes the style, its thumbnail is redrawn and it is recorded.
    void refreshThumbnailsWithStyle(const std::shared_ptr<TGStyle> &style);
    QString toolTipForRow(int row) const;
    std::unique_ptr<QMimeData> writeRowsToPasteboard(const QList<int> &rows) const;

    void categoryControllerSelectedCategory(CategoryController *controller, const QString &category) override;
    void updateInspector(TGInspector *inspector) override;
    QVariant objectToUpdateInspectorProperties(TGInspectorProperties *properties) override;

private:
    std::unique_ptr<CategoryController> m_categoryController;
    StyleListModel *m_stylesArrayController = nullptr;
    // Kept here rather than by the list, which the window's tab view may destroy first.
    QItemSelectionModel *m_styleSelection = nullptr;
    QPointer<QWidget> m_styleView;
    QPointer<QListView> m_stylesTable;
    float m_rowHeight = DefaultRowHeight;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QTableView;
class QWidget;
class StyleListModel;
class TGSlideLayersDataSource;
class TGStyle;

// The "Styles" tab of the style editor: the list of every style, in which the user switches the
// style being edited, creates, duplicates, deletes, imports and exports styles. Editing works on
// the style editor's shared look: choosing a style reads its file into the look, and the look is
// written back to the style's file when the user moves to another style, creates or duplicates
// one, or closes the panel.
class StyleFilesController : public QObject
{
    Q_OBJECT

public:
    StyleFilesController();
    ~StyleFilesController() override;

    // The tab's page: identifier "files", label "Styles".
    QWidget *styleFilesTabViewItem() const { return m_stylesView; }
    QTableView *stylesTable() const { return m_stylesTable; }
    StyleListModel *stylesArrayController() const { return m_stylesArrayController; }

    std::shared_ptr<TGStyle> selectedStyle() const;
    TGSlideLayersDataSource *stylesDataSource() const;
    // The listed style with that identifier, compared without regard to case.
    std::shared_ptr<TGStyle> styleWithIdentifier(const QString &identifier) const;
    QString currentStyleID() const { return m_currentStyleID; }

    bool importInProgress() const { return m_importInProgress; }
    void setImportIsInProgress(bool importInProgress) { m_importInProgress = importInProgress; }
    bool userImported() const { return m_userImported; }

    void refreshStyleFilesList();
    void refreshStyleFilesListAndUpdateThumbnailImages();
    // Selects the listed style of the same identifier and loads it into the shared look.
    void selectStyleAndApplyToStyleDataSource(const TGStyle *style);
    void applySelectedStyleToSharedStyleDataSource();
    // Writes the style's file from the shared look, keeping the categories the file holds.
    bool saveStyle(const TGStyle *style);
    void updateAndSaveThumbnailOfCurrentStyle();

    // Actions.
    std::shared_ptr<TGStyle> newStyle();
    std::shared_ptr<TGStyle> createAndAddNewStyle();
    std::shared_ptr<TGStyle> duplicateStyle();
    bool deleteStyle();
    void importStyles();
    void exportStyles();
    void importStylesAtPaths(const QStringList &paths);
    void finishImport();

    // The table's selection changed, or a row was clicked: switch to the chosen style.
    void tableViewSelectionDidChange();
    void tableRowSelected();

private:
    void switchToSelectedStyle();
    void selectRow(int row);
    int selectedRow() const;

    QPointer<QWidget> m_stylesView;
    QTableView *m_stylesTable = nullptr;
    StyleListModel *m_stylesArrayController = nullptr;
    QString m_currentStyleID;
    bool m_importInProgress = false;
    bool m_userImported = false;
};

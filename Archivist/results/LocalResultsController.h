/*
 * Declares the controller for locally stored results, which joins a file tree to a report preview
 * and runs menu, import, export and delete work. Delete and export start from the tree's current
 * selection, so a node must be selected before they are called; the context menu does this itself.
 * Import and delete change the stored files first and then reload the tree. The controller owns
 * the data source and the loaded report, and hands out plain pointers to them.
 */
#pragma once

#include "Platform/TGDistributedNotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class QMenu;
#include <QScrollArea>
#include <QSplitter>
#include <QTreeView>
class ResultsFileNode;
class ResultsTreeDataSource;
class TGActivity;
class TGReportSessionScore;
class TGXMLDocument;

// The local side of the results tab: the tree of results and markup files by class, the report
// preview beside it, and the operations on the tree (LocalResultsOperations.cpp).
class LocalResultsController : public QObject
{
    Q_OBJECT

public:
    // These values travel as plain ints in each menu action's data and come back through
    // performResultsAction(), which acts on Delete and Export and ignores Upload.
    enum ResultsAction : int { UploadAction = 0, DeleteAction = 1, ExportAction = 2 };

    LocalResultsController();
    // Defined out of line because the unique_ptr members hold types only forward-declared here,
    // and deleting them needs the complete types.
    ~LocalResultsController() override;

    QWidget *localResultsTabViewItem() const { return m_localResultsView; }
    QTreeView *treeView() const { return m_treeView; }
    QScrollArea *reportScrollView() const { return m_reportScrollView; }
    ResultsTreeDataSource *resultFilesDataSource() const { return m_resultFilesDataSource.get(); }
    ResultsFileNode *rootNode() const;
    // Borrowed pointer: null while no report is held, and dangling once m_specificReport is reset
    // or replaced.
    const TGReportSessionScore *specificReport() const { return m_specificReport.get(); }

    bool resultsFileIsSelected() const { return m_resultsFileIsSelected; }
    bool canRegradeOrMarkupFile() const { return m_canRegradeOrMarkupFile; }
    void setCanRegradeOrMarkupFile(bool can);
    void setResultsFileIsSelected(bool selected);

    ResultsFileNode *selectedNode() const;
    // The result can still be a class folder, so export checks canHaveChildren() before using its
    // path.
    ResultsFileNode *selectedResultFile() const;
    // Takes a bare file name, not a path.
    bool resultFileExists(const QString &fileName) const;
    void selectNode(const ResultsFileNode *node);

    void loadResultFiles();
    // Import passes the path returned by the results file manager, not the one the user picked.
    bool addResultsFile(const QString &path);
    bool addMarkupFileAtPath(const QString &path);
    // Delete and drop call this before loadResultFiles() runs.
    void saveResultsFileTreeNodeStates();
    void restoreResultsFileTreeNodeStates();
    void nodeWasSelectedInTree();
    void remoteServiceSessionDidEnd(const TGDistributedNotification &notification);

    // Markup files (Markup.h) for an activity of the library.
    bool createMarkupFileWithActivity(const TGActivity &activity);
    static QString markupFilePathForActivity(const TGActivity &activity);

    // Reports.
    void loadSpecificReportForCurrentResultsFile();
    void loadSpecificReportForResultsFileAtPath(const QString &path);
    void releaseSpecificReport();
    void updateReportsPreview();
    void showReportWizardForSelectedResultsFile();
    void showReportWizardForResultsFileAtPath(const QString &path);

    // The markup and regrade grid.
    void showQuickmarkRegradeForSelectedMarkupFile();
    static QString markupDestinationPath(const QString &activityName, const QString &testNumberText);

    // File operations (LocalResultsOperations.cpp).
    std::unique_ptr<QMenu> menuForItem(ResultsFileNode *item);
    void performResultsAction(int tag);
    void deleteSelectedResultsFile();
    void showImportResultsFileDialog();
    void importResultsFilesAtPaths(const QStringList &paths);
    void nodeDroppedInTreeWithFileNames(const QStringList &fileNames);
    void exportSelectedResultsFile();
    void exportResultsFileNodeToPath(const ResultsFileNode &node, const QString &folder);
    void exportResultsFileAtPathToPath(const QString &source, const QString &destination);
    void exportResultsFilesAtPathsToPath(const QStringList &sources, const QString &folder);
    // More than a query: when the user agrees to overwrite, the existing destination has already
    // been removed by the time this returns true.
    bool canExportResultsFileSourcePathToDestinationPath(const QString &source, const QString &destination);

Q_SIGNALS:
    void resultsFileIsSelectedChanged(bool selected);
    void canRegradeOrMarkupFileChanged(bool can);

private:
    void reloadTree();
    void deselectAll();

    // A QPointer turns null when its widget is destroyed elsewhere, so the view accessors can
    // return null.
    QPointer<QSplitter> m_localResultsView;
    QPointer<QTreeView> m_treeView;
    QPointer<QScrollArea> m_reportScrollView;
    std::unique_ptr<ResultsTreeDataSource> m_resultFilesDataSource;
    std::unique_ptr<TGReportSessionScore> m_specificReport;
    bool m_resultsFileIsSelected = false;
    bool m_canRegradeOrMarkupFile = false;
    bool m_checkingResultsFilesInProgress = false;
    TGDistributedNotificationCenter::Token m_sessionEndedObserver = 0;
};

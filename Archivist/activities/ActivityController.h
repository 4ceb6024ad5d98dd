#pragma once

#include "Archivist/activities/ActivityLauncher.h"
#include "Archivist/activities/ActivityPreview.h"
#include "Benchmarks/LinkedStandards.h"
#include "Platform/TGNotificationCenter.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTabWidget>
#include <QTextBrowser>
#include <QWidget>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class ActivityTree;
class QMenu;
class QMenuBar;
class StandardsWorker;
class TGActivityNode;
class TGXMLElement;

// The activity actions of the tab's buttons and the library's context menu (their tags).
enum class ActivityAction : int {
    Add = 0,
    Duplicate = 1,
    Delete = 2,
    Print = 3,
    ShowStandards = 4,
    Present = 5,
    Properties = 6,
    EditSlides = 7,
    Export = 8,
    NewTopic = 9,
    GenerateMarkupFile = 10,
};

// Which questions a linked standard or category goes to.
enum class ApplyScope : int { SelectedQuestion = 0, AllQuestions = 1 };

// The activities tab: the library's panes, the thumbnail grid of the activity in focus and the
// information panes (properties, linked standards, and with hidden features linked categories).
// It keeps the enable flags the tab's controls follow and refreshes the standards panes on a
// worker thread that reads a snapshot of the questions taken on the main thread.
class ActivityController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool activityIsInFocus READ activityIsInFocus NOTIFY flagsChanged)
    Q_PROPERTY(bool canAttachStandardsToActivity READ canAttachStandardsToActivity NOTIFY flagsChanged)
    Q_PROPERTY(bool canPrintActivity READ canPrintActivity NOTIFY flagsChanged)
    Q_PROPERTY(bool canPresentActivity READ canPresentActivity NOTIFY flagsChanged)
    Q_PROPERTY(bool canDeleteActivity READ canDeleteActivity NOTIFY flagsChanged)

public:
    ActivityController();
    ~ActivityController() override;

    // The tab's page, made on first use; the library is attached to it then.
    QWidget *activitiesTabViewItem();
    void updateInformationForActivity(const TGActivityNode *node);
    QTextBrowser *informationView() const { return m_informationView; }
    QTabWidget *activityInfoTabView() const { return m_activityInfoTabView; }
    ActivityPreview *activityPreview() const { return m_activityPreview; }
    LinkedStandards *linkedStandards() const { return m_linkedStandards; }
    LinkedCategories *linkedCategories() const { return m_linkedCategories; }
    ActivityLauncher &launcher() { return *m_launcher; }

    bool activityIsInFocus() const { return m_activityIsInFocus; }
    bool canAttachStandardsToActivity() const { return m_canAttachStandardsToActivity; }
    bool canPrintActivity() const { return m_canPrintActivity; }
    bool canPresentActivity() const { return m_canPresentActivity; }
    bool canDeleteActivity() const { return m_canDeleteActivity; }

    void performActivityAction(ActivityAction action, int selectedTag = 0);
    // A row's context menu in a pane; its items perform their activity actions. Null off the rows.
    std::unique_ptr<QMenu> contextMenuForItemInTree(TGActivityNode *item, ActivityTree *tree);
    void activityWasSetToFocus(TGActivityNode *node);
    // The "Relay Apps" menu of the suite's installed applications, before "Remotes" (or Help).
    void addProgramsMenu(QMenuBar *menuBar);

    // The standards and categories panes from the selected thumbnails' questions (all when none
    // is selected), read on a worker; one worker at a time, a newer request replaces a waiting one.
    void updateStandardsAndCategoriesInterfaces();
    void updateStandardsInterface();
    void updateCategoriesInterface();
    bool isStandardsWorkerRunning() const;
    // Tests: runs the event loop until no worker runs or waits.
    bool waitForStandardsWorker(int timeoutMilliseconds = 10000);
    int standardsWorkersStarted() const { return m_standardsWorkersStarted; }

    // The browsers' callbacks.
    void didAttachStandard(const TGXMLElement &standardsElement, ApplyScope scope);
    void didRemoveStandard(const QString &standardID, ApplyScope scope);
    void didAttachCategory(const TGXMLElement &categoriesElement, ApplyScope scope);
    // Takes the category out of the questions it applies to.
    void didRemoveCategory(const QString &categoryID, ApplyScope scope);
    void didClickDetachStandard();
    void didClickDetachCategory();

Q_SIGNALS:
    void flagsChanged();
    void standardsInterfaceDidUpdate();

private:
    enum class Panes { Standards, Categories, Both };
    void setFlags(bool inFocus, bool attach, bool print, bool present, bool canDelete);
    void connectTree(ActivityTree *tree);
    void startStandardsWorker(Panes panes);
    void standardsWorkerDidFinish(StandardsWorker *worker);
    QList<quint32> questionIDsForPanes() const;
    bool requireSelectedThumbnail(const QString &message) const;

    QPointer<QWidget> m_page;
    QPointer<QTextBrowser> m_informationView;
    QPointer<QTabWidget> m_activityInfoTabView;
    QPointer<ActivityPreview> m_activityPreview;
    QPointer<LinkedStandards> m_linkedStandards;
    QPointer<LinkedCategories> m_linkedCategories;
    std::unique_ptr<ActivityLauncher> m_launcher;
    bool m_activityIsInFocus = false;
    bool m_canAttachStandardsToActivity = false;
    bool m_canPrintActivity = false;
    bool m_canPresentActivity = false;
    bool m_canDeleteActivity = false;
    StandardsWorker *m_standardsThread = nullptr;
    std::optional<Panes> m_waitingRefresh;
    int m_standardsWorkersStarted = 0;
    QList<TGNotificationCenter::Token> m_observers;
};

#pragma once

#include "Archivist/participants/ParticipantsPrintView.h"
#include "Archivist/participants/ParticipantsTreeDataSource.h"
#include "Platform/TGDistributedNotificationCenter.h"
#include "Platform/TGNotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class ParticipantNode;
class OnlineClassesDownload;
class ParticipantListUpload;
class ParticipantsTableModel;
class QMenu;
class QPrinter;

// The tags of the page's actions (buttons and the context menu of a list).
enum ParticipantsActionTag : int {
    ParticipantWizardTag = 0,
    GroupManagerTag = 1,
    DeleteParticipantListTag = 100,
    PrintParticipantListTag = 101,
    ExportParticipantListTag = 102,
    UploadParticipantListTag = 103,
};

// What Archivist asks RosterHub for.
enum class RosterHubAction : int { None = -1, ParticipantWizard = 0, GroupManager = 1 };

// The local page of the participants tab: the tree of the class lists stored on this computer
// and the table of the selected list's participants. Lists are imported by dropping files,
// renamed in place, deleted, printed and exported here, and handed to RosterHub (the suite's
// participant application, reached by bundle identifier and distributed notifications).
class LocalParticipantsController : public QObject, public ParticipantsTreeClient, public ParticipantsPrintViewDelegate
{
    Q_OBJECT

public:
    // Rows of a printed page.
    static constexpr int ParticipantsPerPrintedPage = 25;

    LocalParticipantsController();
    ~LocalParticipantsController() override;

    QWidget *localParticipantsTabViewItem() const { return m_participantsView; }
    QTableView *participantsTable() const { return m_participantsTable; }
    ParticipantsTreeDataSource *participantListDataSource() const { return m_participantListDataSource.get(); }
    const std::vector<std::unique_ptr<ParticipantNode>> &participants() const { return m_participants; }
    ParticipantNode *selectedParticipantListNode() const;
    RosterHubAction currentRosterHubAction() const { return m_currentRosterHubAction; }
    QString pathToCSVFile() const { return m_pathToCSVFile; }
    bool launchedRosterHub() const { return m_launchedRosterHub; }

    std::unique_ptr<ParticipantNode> nodeForParticipantListAtPath(const QString &path) const;
    void loadParticipantLists();
    void reloadParticipantLists();

    // Selection and the table.
    void nodeWasSelectedInTree(ParticipantsTree *tree) override;
    void updateSelectedParticipantList();
    void updateParticipantListNode(ParticipantNode *node);
    void setParticipantsFromParticipantListAtPath(const QString &path);
    void setTableColumnsWithFields(const QStringList &names);
    void createAndAddIfNeededTableColumnWithIdentifier(const QString &identifier, const QString &columnHeaderTitle);
    // The table's column identifiers, in order.
    QStringList tableColumnIdentifiers() const;

    // Drops, the list's menu and its actions.
    void nodeDroppedInTreeWithDraggingDictionary(const ParticipantsDrop &drop) override;
    std::unique_ptr<QMenu> menuForItem(ParticipantNode *item) override;
    void performParticipantsAction(int tag);
    void deleteParticipantsFile();
    void exportParticipantsFile();
    bool exportParticipantListNamedToPath(const QString &name, const QString &folder) override;
    bool exportSelectedParticipantListToPath(const QString &folder);
    // The upload to the online service arrives with the online classes; the menu offers it already.
    // Uploads the selected list to the online service (online/ParticipantListUpload.h); a list
    // uploaded in this run is not taken for a conflicting local list when classes come down.
    void uploadSelectedParticipantsList();
    QStringList recentlyUploadedParticipantLists() const { return m_recentlyUploadedParticipantLists; }
    // Brings the account's online classes down as local lists (online/OnlineClassesDownload.h),
    // then reloads the list tree. Nothing is asked for account 0.
    void downloadOnlineClassesForAcountIDInDistrictWithID(qint64 accountID, qint64 districtID);
    std::optional<std::pair<qint64, qint64>> lastOnlineClassesRequest() const { return m_lastOnlineClassesRequest; }

    // Printing (LocalParticipantsPrinting.cpp).
    void printParticipants();
    bool printParticipantsWithPrinter(QPrinter &printer);
    ParticipantsPrintView *participantsPrintView();
    static int numberOfPrintedPagesForParticipantCount(int count);
    void layoutParticipantRowsForPageIndexOutOfPages(int page, int pages);
    void printViewInRect(ParticipantsPrintView *printView, const QRectF &rect) override;

    // RosterHub (LocalParticipantsRosterHub.cpp).
    void showParticipantsWizard();
    void launchRosterHubForFilePath(const QString &path);
    void userSavedParticipantList(const TGDistributedNotification &notification);
    void groupManagerHasClosed(const TGDistributedNotification &notification);
    void applicationHasLaunched(const TGNotification &notification);

Q_SIGNALS:
    // The tab's participantListIsSelected and canUseRosterHub follow these.
    void participantListSelectionDidChange(bool participantListIsSelected, bool canUseRosterHub);

private:
    void buildView();
    void setTableShown(bool shown);
    bool senderOwnsRosterHubName(const TGDistributedNotification &notification) const;

    QPointer<QWidget> m_participantsView;
    QPointer<QWidget> m_participantTreePlaceholderView;
    QPointer<QTableView> m_participantsTable;
    std::unique_ptr<ParticipantsTableModel> m_tableModel;
    std::unique_ptr<ParticipantsTreeDataSource> m_participantListDataSource;
    std::vector<std::unique_ptr<ParticipantNode>> m_participants;
    RosterHubAction m_currentRosterHubAction = RosterHubAction::None;
    QString m_pathToCSVFile;
    QStringList m_recentlyUploadedParticipantLists;
    std::unique_ptr<ParticipantListUpload> m_listUpload;
    std::unique_ptr<OnlineClassesDownload> m_classesDownload;
    std::unique_ptr<ParticipantsPrintView> m_participantsPrintView;
    bool m_launchedRosterHub = false;

    std::optional<std::pair<qint64, qint64>> m_lastOnlineClassesRequest;
    QList<TGDistributedNotificationCenter::Token> m_distributedObservers;
    TGNotificationCenter::Token m_workspaceObserver = 0;
};

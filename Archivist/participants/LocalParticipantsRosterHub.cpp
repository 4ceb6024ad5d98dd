// Handing lists to RosterHub: launched by bundle identifier, asked by distributed notification
// once the workspace reports its start, heard when it saved a list or closed its group manager.
#include "Archivist/participants/LocalParticipantsController.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/app/AppController.h"
#include "Archivist/participants/ParticipantNode.h"
#include "Archivist/participants/ParticipantsTree.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGWorkspace.h"
#include "Rosterkit/TGParticipantFileManager.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QFileInfo>

namespace {

// Goes into the userInfo sent to RosterHub, whereas kSavedPathKey is read from a notification that
// comes in.
const QString kFileToOpenKey = QStringLiteral("fileToOpen");
const QString kSavedPathKey = QStringLiteral("path");

} // namespace

void LocalParticipantsController::showParticipantsWizard()
{
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    // A fresh launch sets m_launchedRosterHub, so applicationHasLaunched follows up with a
    // request. Bringing a running RosterHub forward leaves the flag alone and posts nothing.
    if (!workspace.isApplicationRunningWithBundleIdentifier(TGRosterHubBundleIdentifier)) {
        launchRosterHubForFilePath(QString());
        return;
    }
    // Running already: only brought to the front; a waiting file waits for the next launch.
    workspace.launchApplicationWithBundleIdentifier(TGRosterHubBundleIdentifier);
}

void LocalParticipantsController::launchRosterHubForFilePath(const QString &)
{
    if (TGWorkspace::sharedWorkspace().launchApplicationWithBundleIdentifier(TGRosterHubBundleIdentifier)) {
        // The request can't be posted yet, as RosterHub has to be up to hear it. The flag tells
        // applicationHasLaunched that this start was asked for here; a failed launch leaves it
        // untouched.
        m_launchedRosterHub = true;
        return;
    }
    qCWarning(lcArchivist) << "The RosterHub application is not running and an attempt to launch it has failed!";
    TGModal::runAlert(AppController::applicationName(), QStringLiteral("The RosterHub does not seem to be present."),
        { QStringLiteral("OK") }, TGModalAlertStyle::Critical);
}

void LocalParticipantsController::applicationHasLaunched(const TGNotification &notification)
{
    const QString bundleIdentifier = notification.userInfo.value(NSApplicationBundleIdentifierKey).toString();
    // Another program's start, or a RosterHub start not asked for here, gets no request. Clearing
    // the flag next means one launch is answered once.
    if (bundleIdentifier.compare(TGRosterHubBundleIdentifier, Qt::CaseInsensitive) != 0 || !m_launchedRosterHub)
        return;
    m_launchedRosterHub = false;
    QVariantMap userInfo;
    // A waiting CSV path wins over the selected list. With neither, or when the list has no path,
    // the request goes out without a file key.
    if (!m_pathToCSVFile.isNull()) {
        userInfo.insert(kFileToOpenKey, m_pathToCSVFile);
    } else if (const ParticipantNode *node = selectedParticipantListNode()) {
        const QString path = TGParticipantFileManager::pathForParticipantListNamed(node->title());
        if (!path.isNull())
            userInfo.insert(kFileToOpenKey, path);
    }
    const QString request
        = m_currentRosterHubAction != RosterHubAction::ParticipantWizard ? TGShowGroupManager : TGShowParticipantWizard;
    TGDistributedNotificationCenter::defaultCenter().postNotificationName(
        request, TGArchivistBundleIdentifier, userInfo);
    // clear() makes the string null again, which the isNull() test above relies on: the next
    // launch can then fall back to the selected list.
    m_pathToCSVFile.clear();
}

// Compares the sender with the bus connection that holds RosterHub's name at this moment: owner
// ":1.42" matches sender ":1.42" but not ":1.57". Without a bus, a sender name or an owner the
// answer is false.
bool LocalParticipantsController::senderOwnsRosterHubName(const TGDistributedNotification &notification) const
{
    const QDBusConnectionInterface *bus = TGDistributedNotificationCenter::defaultCenter().connection().interface();
    if (!bus || notification.senderBusName.isEmpty())
        return false;
    const QDBusReply<QString> owner
        = bus->serviceOwner(TGDistributedNotificationCenter::busNameForBundleIdentifier(TGRosterHubBundleIdentifier));
    return owner.isValid() && owner.value() == notification.senderBusName;
}

void LocalParticipantsController::userSavedParticipantList(const TGDistributedNotification &notification)
{
    reloadParticipantLists();
    // The lists are reloaded first so that a newly saved one has a row to find. completeBaseName
    // cuts just the last suffix, so "/lists/Year 7.B.csv" looks for "Year 7.B".
    const QString name = QFileInfo(notification.userInfo.value(kSavedPathKey).toString()).completeBaseName();
    ParticipantNode *root = m_participantListDataSource->rootNode();
    for (int row = 0; row < root->childCount(); ++row) {
        if (!name.isEmpty() && root->childAtIndex(row)->title() == name) {
            if (ParticipantsTree *tree = m_participantListDataSource->firstTreeView()) {
                tree->selectRow(row);
                nodeWasSelectedInTree(tree);
            }
            return;
        }
    }
}

void LocalParticipantsController::groupManagerHasClosed(const TGDistributedNotification &notification)
{
    if (!senderOwnsRosterHubName(notification)) {
        // The two-argument arg() fills both places in one pass, so a "%2" inside the
        // notification's name stays as it is.
        qCWarning(lcArchivist).noquote() << QStringLiteral("Ignored \"%1\" from %2: it did not come from RosterHub.")
                                                .arg(notification.name, notification.senderBusName);
        return;
    }
    updateSelectedParticipantList();
}

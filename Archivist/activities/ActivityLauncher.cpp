/*
 * Routes a library entry to the application that opens it, and holds a request back while that
 * application is still starting. Draftboard and Scoreslip each have one pending slot: a stored
 * request for the first, an open option for the second. A caller fills the slot and then asks for
 * the launch; the message goes out at once when the application runs, otherwise when its "finished
 * initializing" arrives. Sending empties the slot, so one request yields at most one message. A
 * timer drops a Draftboard request that waits too long.
 */
#include "Archivist/activities/ActivityLauncher.h"

#include "Archivist/TGArchivistLog.h"
#include "Archivist/library/ActivityManager.h"
#include "Archivist/library/ActivityTree.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGWorkspace.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityNode.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGPrompt.h"

#include <QFileInfo>

namespace {

// In milliseconds, so 30 seconds; setLaunchTimeout replaces it.
constexpr int kDefaultLaunchTimeout = 30000;

} // namespace

// The workspace and the center are held by reference and not owned. Both must outlive the
// launcher, whose destructor still calls the center.
ActivityLauncher::ActivityLauncher(TGWorkspace &workspace, TGDistributedNotificationCenter &center, QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
    , m_center(center)
{
    // The observer stays for the launcher's whole life. The handler sorts out which application
    // spoke and whether anything waits for it.
    m_finishedInitializingObserver = m_center.addObserver(TGFinishedInitializingNotification, QString(),
        [this](const TGDistributedNotification &notification) { anApplicationDidFinishInitializing(notification); });
    m_launchTimeout.setSingleShot(true);
    m_launchTimeout.setInterval(kDefaultLaunchTimeout);
    connect(&m_launchTimeout, &QTimer::timeout, this, &ActivityLauncher::draftboardDidNotFinishInitializing);
}

ActivityLauncher::~ActivityLauncher()
{
    // The callback captures this, so it must be gone before the object is.
    m_center.removeObserver(m_finishedInitializingObserver);
}

// A topic opens to present, any other entry to edit. A double-clicked topic that holds answer keys
// thus reaches Scoreslip with option 2 (Present), a single answer key with option 1 (Open).
void ActivityLauncher::nodeWasDoubleClickedInTree(ActivityTree *tree)
{
    TGActivityNode *node = tree ? tree->itemAtRow(tree->selectedRow()) : nullptr;
    if (!node)
        return;
    launchApplicationForActivityNode(node, node->isTopic() ? Presentation::Present : Presentation::Edit);
}

// Chooses the application by the node's type; a type that matches no branch does nothing.
void ActivityLauncher::launchApplicationForActivityNode(TGActivityNode *node, Presentation presentation)
{
    if (!node)
        return;
    const int type = node->activityType();
    if (type == int(TGActivityType::Activity)) {
        launchDraftboardForActivityNode(node, presentation, GlassMode::Off);
    } else if (node->isTopic() || type == int(TGActivityType::AnswerKey)) {
        // A folder counts when it holds an answer key; an empty one is sent nowhere.
        if (answerKeyPathsForActivities(node->activitiesOfType(int(TGActivityType::AnswerKey))).isEmpty())
            return;
        // Must be set before the launch call: the sending method reads it, and the "finished
        // initializing" handler ignores Scoreslip while it is None.
        m_scoreslipOpenOption
            = presentation == Presentation::Present ? ScoreslipOption::Present : ScoreslipOption::Open;
        launchScoreslipForSelectedActivity();
    } else if (type == int(TGActivityType::Document)) {
        const QString path = node->iconImageFilePath();
        if (path.isEmpty() || !m_workspace.openFile(path))
            qCWarning(lcArchivist).noquote() << QStringLiteral("Failed to open file at \"%1\".").arg(path);
    }
}

// The group ID stays absent here, so the first question is looked up only when the request is
// sent. Storing the request replaces one that is still waiting.
void ActivityLauncher::launchDraftboardForActivityNode(
    TGActivityNode *node, Presentation presentation, GlassMode glassMode)
{
    if (!node || node->activityID().isNull())
        return;
    DraftboardRequest request;
    request.activityID = node->activityID();
    request.present = presentation == Presentation::Present;
    request.startInGlassMode = glassMode == GlassMode::On;
    m_activityAndQuestionUserInfo = request;
    sendOrLaunchDraftboard();
}

// The question is fixed by the caller, so no lookup follows. The present and glass mode fields
// keep their false defaults, which opens the activity for editing.
void ActivityLauncher::activateThumbnailGroup(const QString &activityID, quint32 questionID)
{
    if (activityID.isNull())
        return;
    DraftboardRequest request;
    request.activityID = activityID;
    request.groupID = questionID;
    m_activityAndQuestionUserInfo = request;
    sendOrLaunchDraftboard();
}

void ActivityLauncher::sendOrLaunchDraftboard()
{
    if (m_workspace.isApplicationRunningWithBundleIdentifier(TGDraftboardBundleIdentifier)) {
        sendActivityAndQuestionToDraftboard();
        return;
    }
    if (!m_workspace.launchApplicationWithBundleIdentifier(TGDraftboardBundleIdentifier)) {
        qCWarning(lcArchivist).noquote() << "Failed to launch Draftboard!";
        return;
    }
    // The request goes out on Draftboard's "finished initializing"; the main thread keeps running.
    m_launchTimeout.start();
}

void ActivityLauncher::draftboardDidNotFinishInitializing()
{
    if (!m_activityAndQuestionUserInfo)
        return;
    // Cleared before the alert, so that a Draftboard announcing itself late finds no request and
    // doesn't open an activity the user was told had failed.
    m_activityAndQuestionUserInfo.reset();
    qCWarning(lcArchivist).noquote() << "Draftboard did not finish starting in time; the activity was not opened.";
    TGModal::runAlert(QStringLiteral("Archivist"),
        QStringLiteral("Draftboard did not finish starting, so the activity could not be opened. Please try again."),
        { QStringLiteral("OK") });
}

// Either application may also be started by hand; with nothing pending for it, its announcement is
// ignored.
void ActivityLauncher::anApplicationDidFinishInitializing(const TGDistributedNotification &notification)
{
    // Exact comparisons: an identifier in other letters is another application.
    if (notification.object == TGScoreslipBundleIdentifier && m_scoreslipOpenOption != ScoreslipOption::None)
        sendSelectedActivityToScoreslipApp();
    else if (notification.object == TGDraftboardBundleIdentifier && m_activityAndQuestionUserInfo)
        sendActivityAndQuestionToDraftboard();
}

void ActivityLauncher::sendActivityAndQuestionToDraftboard()
{
    // Stopped first, so the timeout can't report a failure for a request that is being delivered.
    m_launchTimeout.stop();
    if (!m_activityAndQuestionUserInfo)
        return;
    // Copied and cleared before posting, so a second announcement finds nothing left to send.
    const DraftboardRequest request = *m_activityAndQuestionUserInfo;
    m_activityAndQuestionUserInfo.reset();

    // Stays 0 when no question was given and the activity has none, or when the first question's
    // ID is not a number.
    quint32 groupID = 0;
    if (request.groupID) {
        groupID = *request.groupID;
    } else {
        const TGActivity activity(request.activityID, 0);
        const auto questions = TGActivityFileManager::questionElementsForActivity(activity);
        if (!questions.empty())
            groupID = questions.front()->stringValueOfAttributeForName(QStringLiteral("ID")).toUInt();
    }
    const QVariantMap userInfo {
        { TGOpenActivityActivityIDKey, request.activityID },
        { TGOpenActivityGroupIDKey, QVariant::fromValue(groupID) },
        { TGOpenActivityPresentKey, request.present },
        { TGOpenActivitySetFocusToFirstQuestionKey, false },
        { TGOpenActivityCaptureScreenKey, false },
        { TGOpenActivityStartInGlassModeKey, request.startInGlassMode },
    };
    m_center.postNotificationName(TGOpenActivityNotification, TGArchivistBundleIdentifier, userInfo);
    Q_EMIT activityWasSentToDraftboard(userInfo);
}

void ActivityLauncher::launchScoreslipForSelectedActivity()
{
    // Sending sets the option back to None, so a later announcement from Scoreslip doesn't deliver
    // the same keys again.
    if (m_workspace.isApplicationRunningWithBundleIdentifier(TGScoreslipBundleIdentifier))
        sendSelectedActivityToScoreslipApp();
    // A running Scoreslip comes to the front; one that is not running starts and announces itself.
    if (!m_workspace.launchApplicationWithBundleIdentifier(TGScoreslipBundleIdentifier))
        qCWarning(lcArchivist).noquote() << "Failed to launch Scoreslip!";
}

void ActivityLauncher::sendSelectedActivityToScoreslipApp()
{
    TGActivityNode *node = ActivityManager::sharedInstance().selectedNode();
    const QStringList paths
        = node ? answerKeyPathsForActivities(node->activitiesOfType(int(TGActivityType::AnswerKey))) : QStringList();
    // Read before the reset, and reset even when there are no paths, so an old choice can't be
    // acted on by a later start of Scoreslip.
    const int option = int(m_scoreslipOpenOption);
    m_scoreslipOpenOption = ScoreslipOption::None;
    if (paths.isEmpty())
        return;
    m_center.postNotificationName(TGAnswerKeyActivitiesNotification, TGArchivistBundleIdentifier,
        { { TGAnswerKeyActivitiesPathsKey, paths }, { TGAnswerKeyActivitiesOptionKey, option } });
}

// Gives at most one path per node: the first file found under the node's title whose suffix is
// "tgn" in any letter case. Nodes without an activity, a folder or such a file are left out, so
// the result can be shorter than the input and its positions don't match.
QStringList ActivityLauncher::answerKeyPathsForActivities(const QList<TGActivityNode *> &nodes)
{
    QStringList paths;
    for (const TGActivityNode *node : nodes) {
        if (!node->activity())
            continue;
        const QString folder = TGActivityFileManager::activityDirectoryForActivity(*node->activity());
        if (folder.isNull())
            continue;
        for (const QString &path :
            TGActivityFileManager::findFilesNamedInDirectoryFullPath(node->title(), folder, true)) {
            if (QFileInfo(path).suffix().compare(QLatin1String("tgn"), Qt::CaseInsensitive) == 0) {
                paths << path;
                break;
            }
        }
    }
    return paths;
}

void ActivityLauncher::createAnswerKeyAndLaunch()
{
    ActivityManager &manager = ActivityManager::sharedInstance();
    // Remembered only for comparison: a selection that is the same afterwards means no entry was
    // added, and the old one must not be opened instead.
    const TGActivityNode *before = manager.selectedNode();
    manager.addActivityForType(ActivityManager::NewAnswerKey);
    if (TGPrompt::sharedInstance().userInput().isNull() || manager.selectedNode() == before)
        return;
    nodeWasDoubleClickedInTree(manager.activityTreeWithFocus());
}

void ActivityLauncher::createKeystoneFileAndLaunch()
{
    createDraftboardFileAndLaunchInGlassMode(GlassMode::On);
}

void ActivityLauncher::createDraftboardFileAndLaunch()
{
    createDraftboardFileAndLaunchInGlassMode(GlassMode::Off);
}

// Glass mode also decides the presentation: On sends both present and start in glass mode as true,
// Off sends both as false.
void ActivityLauncher::createDraftboardFileAndLaunchInGlassMode(GlassMode glassMode)
{
    ActivityManager &manager = ActivityManager::sharedInstance();
    const TGActivityNode *before = manager.selectedNode();
    manager.addActivityForType(ActivityManager::NewActivity);
    // The new activity is selected in the pane that holds it, which need not be the first one.
    TGActivityNode *created = manager.selectedNode();
    if (TGPrompt::sharedInstance().userInput().isNull() || !created || created == before)
        return;
    launchDraftboardForActivityNode(
        created, glassMode == GlassMode::On ? Presentation::Present : Presentation::Edit, glassMode);
}

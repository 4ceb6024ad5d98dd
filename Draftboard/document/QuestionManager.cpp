/*
 * Holds the activity open in the editor with its ordered question list, and moves both between the
 * library, the working copy and the objects that observe them. Loading, resuming and creating end
 * in setClientActivity(), which rebuilds the list and announces it. Edits go back through save(),
 * which writes the questions into the working copy, and saveAndCommit(), which then commits that
 * copy. A member flag and an ID in the user defaults together mark an untitled activity that may
 * still be deleted. The focus is stored in the questions themselves, and question focus changes go
 * through setFocusForQuestionAllowRefocus().
 */
#include "Draftboard/document/QuestionManager.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/document/ActivityDocumentReader.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/presentation/RemoteSessionController.h"
#include "Draftboard/presentation/SlideNavigationController.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGDistributedNotificationNames.h"
#include "Platform/TGModal.h"
#include "Platform/TGNotificationCenter.h"
#include "Platform/TGUserDefaults.h"
#include "Platform/TGWorkspace.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGActivityThumbnail.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>

namespace {

// The focus of the question "open activity" asks for waits this long, in milliseconds.
constexpr int RequestedQuestionFocusDelay = 1500;

// The untitled activity made by a run and not yet named, kept or deleted. It is stored in the user
// defaults, so that after a crash the next run still knows the leftover working copy for what it
// is: discarding it then removes the activity too, as the run that made it would have.
const QString UnnamedUntitledActivityIDKey = QStringLiteral("UnnamedUntitledActivityID");

QString unnamedUntitledActivityID()
{
    return TGUserDefaults::standardUserDefaults().stringForKey(UnnamedUntitledActivityIDKey);
}

// A null ID removes the entry. setClientActivity() calls this on ordinary loads too, so an
// unchanged value returns early and spares the write to disk.
void setUnnamedUntitledActivityID(const QString &activityID)
{
    TGUserDefaults &defaults = TGUserDefaults::standardUserDefaults();
    if (defaults.stringForKey(UnnamedUntitledActivityIDKey) == activityID)
        return;
    if (activityID.isNull())
        defaults.removeObjectForKey(UnnamedUntitledActivityIDKey);
    else
        defaults.setObjectForKey(activityID, UnnamedUntitledActivityIDKey);
    // On disk at once: what it is for is a crash.
    defaults.synchronize();
}

// The buttons of the "Unsaved Activity" alert and of the untitled prompt at quit, in the order shown.
enum class LeftoverAlertButton : int { Save, Resume, Discard };
// The int that runAlert() returns is cast to these values, so their order has to match the button
// list at the call: Leave is 0, Rename 1, Delete 2. A button added or moved in one place must be
// added or moved in the other.
enum class UntitledAlertButton : int { Leave, Rename, Delete };
// Copying the questions: pool threads that help, and the list size below which one thread does.
constexpr int MaximumCopyingHelpers = 3;
// With 15 questions the calling thread copies alone; from 16 on it asks the pool for help.
constexpr size_t MinimumQuestionsForCopyingHelpers = 16;

// The pointer lives in a function-local static, so it is made on first use. Because it can be
// reset, the manager can be destroyed before the program ends and made again by a later
// sharedInstance().
std::unique_ptr<QuestionManager> &sharedManager()
{
    static std::unique_ptr<QuestionManager> manager;
    return manager;
}

SlideController &slideController()
{
    return *SlideController::sharedInstance();
}

} // namespace

QuestionManager &QuestionManager::sharedInstance()
{
    if (!sharedManager())
        sharedManager().reset(new QuestionManager);
    return *sharedManager();
}

// Destroys the questions and the activity and ends both subscriptions. References and question
// pointers obtained earlier are dangling afterwards.
void QuestionManager::releaseSharedInstance()
{
    sharedManager().reset();
}

// Lets a caller find out whether there is a manager without creating one, which sharedInstance()
// would do.
bool QuestionManager::hasSharedInstance()
{
    return sharedManager() != nullptr;
}

QuestionManager::QuestionManager()
{
    // Only Archivist opens activities and only the tools application starts glass mode: a request
    // from anyone else on the bus is logged and dropped by the centre.
    auto &center = TGDistributedNotificationCenter::defaultCenter();
    m_openActivityToken = center.addObserver(
        TGOpenActivityNotification, TGArchivistBundleIdentifier,
        [this](const TGDistributedNotification &notification) { openActivityAndSelectQuestion(notification); },
        TGDistributedNotificationCenter::SenderCheck::SenderOwnsObjectName);
    m_enterGlassModeToken = center.addObserver(
        TGEnterGlassModeNotification, TGKeystoneBundleIdentifier,
        [this](const TGDistributedNotification &notification) { enterGlassMode(notification); },
        TGDistributedNotificationCenter::SenderCheck::SenderOwnsObjectName);
}

QuestionManager::~QuestionManager()
{
    // Both handlers captured this, so they have to be gone before the object is.
    auto &center = TGDistributedNotificationCenter::defaultCenter();
    center.removeObserver(m_openActivityToken);
    center.removeObserver(m_enterGlassModeToken);
}

// The activity being edited.

std::optional<QuestionManager::LeftoverAnswer> QuestionManager::askAboutWorkingCopy()
{
    // A copy without edits the library lacks (a crash right after a save) is nothing to offer.
    const std::unique_ptr<TGXMLDocument> document = TGActivityFileManager::workingCopyDocument();
    // No answer at all means there was nothing to ask about; callers then go on as if no working
    // copy had been left.
    if (!document || !document->rootElement())
        return std::nullopt;
    const TGXMLElement *root = document->rootElement();
    // Both values go into one arg() call, which fills the two places in a single pass. With two
    // chained calls, an activity named "Unit %2" would have its own text replaced by the test
    // number.
    const QString message
        = QStringLiteral("The activity \"%1\" (test number %2) was edited, but not properly saved. You "
                         "may choose to save it, resume editing it, or discard the changes that were made.")
              .arg(root->stringValueOfAttributeForName(QStringLiteral("Name")),
                  root->stringValueOfAttributeForName(QStringLiteral("TestNumber")));
    const auto answer = static_cast<LeftoverAlertButton>(TGModal::runAlert(QStringLiteral("Unsaved Activity"), message,
        { QStringLiteral("Save"), QStringLiteral("Resume"), QStringLiteral("Discard") },
        TGModalAlertStyle::Informational));
    switch (answer) {
    case LeftoverAlertButton::Save:
        return LeftoverAnswer::Save;
    case LeftoverAlertButton::Discard:
        return LeftoverAnswer::Discard;
    case LeftoverAlertButton::Resume:
        break;
    }
    // Resume, or the alert closed without an answer: nothing is thrown away.
    return LeftoverAnswer::Resume;
}

// The flag covers an untitled activity made in this run. The stored ID covers one from an earlier
// run, and counts only while the working copy still represents that same activity.
bool QuestionManager::workingCopyIsUnnamedUntitledActivity() const
{
    if (m_createdEmptyClientActivity)
        return true;
    const QString untitledID = unnamedUntitledActivityID();
    return !untitledID.isEmpty() && untitledID == TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy();
}

// Makes the working copy on disk the open activity without going back to the library. On an
// unreadable copy nothing changes, so callers look at m_clientActivity afterwards to see whether
// there is an activity to work with.
void QuestionManager::resumeWorkingCopy()
{
    const std::unique_ptr<TGXMLDocument> document = TGActivityFileManager::workingCopyActivityDocument();
    std::unique_ptr<TGActivity> activity = TGActivity::instanceForAXLActivityDocument(document.get());
    if (!activity) {
        qCWarning(lcDraftboard) << "The working copy could not be read; the current activity stays open";
        return;
    }
    // Asked before setClientActivity(), which clears the stored ID while the flag is false. Asked
    // afterwards, an untitled activity left by a crash would no longer be recognised.
    const bool untitled = workingCopyIsUnnamedUntitledActivity();
    setClientActivity(std::move(activity));
    // The untitled activity of a run that crashed is still unnamed: quitting asks for a name.
    if (untitled)
        setCreatedEmptyClientActivity(true);
    // What was resumed has not been saved.
    slideController().setSlideHasBeenModified(true);
}

// On false the user has already been told why, and callers stop there so that nothing replaces the
// copy that could not be committed.
bool QuestionManager::commitLeftoverWorkingCopy()
{
    QString error;
    if (TGActivityFileManager::commitWorkingCopy(&error))
        return true;
    TGModal::runAlert(AppController::applicationName(),
        QStringLiteral("The unsaved activity could not be saved. It is kept as it is.\n\n%1").arg(error));
    return false;
}

// Reads the document, settles any unsaved working copy with the user, makes a new working copy and
// installs it. The result is the open activity, which after "Resume" is the resumed one and not
// the one at the path. It is null when the load was given up; failureReason is filled in only for
// an unreadable document or a copy that could not be made.
TGActivity *QuestionManager::clientActivityLoadedAtPath(const QString &path, QString *failureReason)
{
    // Reset on each call, since openActivityAndSelectQuestion() reads it after the load to decide
    // whether the modified flag may be cleared.
    m_lastLoadResumedWorkingCopy = false;
    // The document is read first, so that one that can't be opened changes nothing.
    ActivityDocumentReader reader(path);
    std::unique_ptr<TGActivity> activity = reader.takeActivity();
    if (!activity) {
        qCWarning(lcDraftboard).noquote() << "No activity could be read from" << path << "-" << reader.failureReason();
        if (failureReason)
            *failureReason = reader.failureReason();
        return nullptr;
    }

    // The trailing slash in the comparison limits the match to paths below the folder; a sibling
    // folder whose name merely starts the same way doesn't count.
    std::unique_ptr<TGXMLDocument> document = reader.takeDocument();
    // A document inside the working copy folder is not a source: the copy starts from the library.
    bool documentInHandIsCurrent = !QFileInfo(path).absoluteFilePath().startsWith(
        QFileInfo(TGActivityFileManager::workingCopiesDirectory()).absoluteFilePath() + QLatin1Char('/'));
    // Only noted here. The deletion waits until the new working copy exists, so an open that fails
    // before then leaves the untitled activity in the library.
    QString untitledActivityToDelete;
    // With nothing open, a copy may be left from an earlier run; with unsaved edits, the open
    // activity's own copy is the leftover. An open activity without edits needs no question.
    const bool leftoverCheckDue = !m_clientActivity || slideController().slideHasBeenModified();
    if (leftoverCheckDue) {
        // Edits of the open activity go into its working copy first, so that every answer below
        // acts on all of them.
        if (m_clientActivity)
            save();
        if (const std::optional<LeftoverAnswer> answer = askAboutWorkingCopy()) {
            // Determined before the answer is acted on, while the flag, the stored ID and the
            // working copy still describe the leftover.
            const bool leftoverIsUntitled = workingCopyIsUnnamedUntitledActivity();
            switch (*answer) {
            case LeftoverAnswer::Resume:
                m_lastLoadResumedWorkingCopy = true;
                // While the flag is set, the untitled activity is already open in memory and is
                // simply kept. Otherwise the activity is read back from the working copy.
                if (!m_createdEmptyClientActivity)
                    resumeWorkingCopy();
                if (m_clientActivity)
                    slideController().setSlideHasBeenModified(true);
                return m_clientActivity.get();
            case LeftoverAnswer::Save:
                if (!commitLeftoverWorkingCopy())
                    return nullptr;
                // Once saved, the untitled activity is one to keep. Dropping its ID right away
                // means that neither a crash nor a failure further down can lead to its being
                // treated as disposable later.
                if (leftoverIsUntitled)
                    setUnnamedUntitledActivityID(QString());
                slideController().setSlideHasBeenModified(false);
                // The commit may have replaced the very file opened: it is read again.
                documentInHandIsCurrent = false;
                break;
            case LeftoverAnswer::Discard:
                if (leftoverIsUntitled)
                    untitledActivityToDelete = TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy();
                // The user gave the edits up, so a save still pending from scheduleSave() finds
                // the flag cleared and writes nothing.
                slideController().setSlideHasBeenModified(false);
                break;
            }
        }
    } else if (m_createdEmptyClientActivity) {
        // An untouched untitled activity gives way to the one opened.
        untitledActivityToDelete = TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy();
    }

    // The document in hand becomes the working copy and its questions the question list: the
    // open reads it once. A document that had no ID takes the one it was given into the copy.
    if (!documentInHandIsCurrent && !reader.hasAssignedActivityID())
        document.reset();
    // With a document in hand the copy is made from it, and setClientActivity() below takes the
    // questions from the same document. Without one the copy is made from the activity alone, and
    // setClientActivity() fetches the document itself.
    std::unique_ptr<TGActivity> workingCopy = document
        ? TGActivityFileManager::createWorkingCopyForActivityWithDocument(*activity, *document)
        : TGActivityFileManager::createWorkingCopyForActivity(*activity);
    if (!workingCopy) {
        // The attempt took the open activity's working copy with it; the library still has it.
        if (m_clientActivity) {
            // The old activity object is replaced only when a new copy was made from it, so
            // m_clientActivity is not null after either outcome. The question list stays as it
            // was.
            if (std::unique_ptr<TGActivity> restored
                = TGActivityFileManager::createWorkingCopyForActivity(*m_clientActivity))
                m_clientActivity = std::move(restored);
        }
        qCWarning(lcDraftboard) << "No working copy could be made of" << path;
        if (failureReason)
            *failureReason = QStringLiteral("No copy of it could be made for editing.");
        return nullptr;
    }
    // The IDs are compared because the file opened may belong to the untitled activity itself,
    // whose library folder must then stay.
    if (!untitledActivityToDelete.isNull() && untitledActivityToDelete != workingCopy->activityID())
        deleteActivityWithID(untitledActivityToDelete);
    // Comes before setClientActivity() so that the activity being installed is not taken for an
    // untitled one while its observers are being notified.
    setCreatedEmptyClientActivity(false);
    setClientActivity(std::move(workingCopy), std::move(document));
    return m_clientActivity.get();
}

// Keeps the flag and the stored ID in step. False clears both; true stores the ID of the open
// activity, so that activity must be installed first. With none open, true sets just the flag.
void QuestionManager::setCreatedEmptyClientActivity(bool created)
{
    m_createdEmptyClientActivity = created;
    if (!created)
        setUnnamedUntitledActivityID(QString());
    else if (m_clientActivity)
        setUnnamedUntitledActivityID(m_clientActivity->activityID());
}

// Takes ownership of the activity and replaces the whole question list. Question pointers handed
// out earlier become invalid here. A document passed in is used up, because its slides are moved
// out of it; without one it is fetched for the activity. A null activity leaves the list empty and
// is announced as null.
void QuestionManager::setClientActivity(std::unique_ptr<TGActivity> activity, std::unique_ptr<TGXMLDocument> document)
{
    m_questions.clear();
    m_clientActivity = std::move(activity);
    // Any other activity taking its place settles what became of an earlier untitled one.
    if (!m_createdEmptyClientActivity)
        setUnnamedUntitledActivityID(QString());

    if (m_clientActivity) {
        // Without a document from the caller, as after a resume or for a new activity, the
        // questions come from the one the file manager returns for this activity.
        if (!document)
            document = TGActivityFileManager::activityAXLDocumentForActivity(*m_clientActivity);
        if (document && document->rootElement()) {
            QList<TGXMLElement *> questionElements;
            if (const TGXMLElement *questions
                = document->rootElement()->firstChildElementNamedRecursiveSearch(QStringLiteral("Questions"), false))
                questionElements = questions->childElementsNamedRecursiveSearch(QStringLiteral("Question"), false);
            // Document order becomes list order.
            for (TGXMLElement *element : questionElements) {
                // The document goes with this call: its slides move into the questions uncopied.
                std::unique_ptr<LocalQuestion> question = LocalQuestion::questionTakingXMLElement(*element);
                question->setCreatedStatus(LocalQuestion::LoadedFromActivity);
                m_questions.push_back(std::move(question));
            }
            // Needed before the placeholder question below draws an ID. The elements are still
            // valid, as the document lives until the end of this call. A document without
            // questions sets the counter to 0, so the placeholder gets ID 1.
            setLastQuestionIDFromQuestionElements(questionElements);
        }
        if (m_questions.empty())
            discreetlyCreateAndAddNoneQuestionIfNeeded();
    }
    // Sent once the list is complete, so observers can ask for the questions straight away.
    notifyOfNewClientActivity();
    // Cleared after the notification, so that an observer marking the slide as modified while it
    // takes in the new activity doesn't make a fresh load look edited. A caller that wants the
    // flag set, such as resumeWorkingCopy(), has to set it after this call.
    slideController().setSlideHasBeenModified(false);
    TGWorkspace::sharedWorkspace().activateIgnoringOtherApps();
}

// Stores a new activity titled "untitled" in the library, makes a working copy of it and opens
// that copy. It can end with an earlier activity resumed instead, or with none open when a step
// fails, so callers can't count on a new one.
void QuestionManager::createEmptyClientActivity()
{
    // A working copy left by an earlier run is offered before a new one replaces it.
    if (!m_clientActivity) {
        if (const std::optional<LeftoverAnswer> answer = askAboutWorkingCopy()) {
            // Both facts are read before the answer is carried out, since they are looked up
            // through the working copy that the answer may change.
            const QString leftoverID = TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy();
            const bool leftoverIsUntitled = workingCopyIsUnnamedUntitledActivity();
            switch (*answer) {
            case LeftoverAnswer::Resume:
                resumeWorkingCopy();
                // If the resume produced an activity, that one is used and no new one is made.
                if (m_clientActivity)
                    return;
                break;
            case LeftoverAnswer::Save:
                if (!commitLeftoverWorkingCopy())
                    return;
                if (leftoverIsUntitled)
                    setUnnamedUntitledActivityID(QString());
                break;
            case LeftoverAnswer::Discard:
                // The untitled activity of a run that crashed goes with its changes.
                if (leftoverIsUntitled)
                    deleteActivityWithID(leftoverID);
                break;
            }
        }
    }

    std::unique_ptr<TGActivity> activity = TGActivity::activity();
    activity->setTitle(QStringLiteral("untitled"));
    const std::unique_ptr<TGXMLDocument> document = activity->activityDocument();
    // The library gets the activity first: the working copy is made from it, and a failure here
    // leaves nothing to undo.
    if (!TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(*document, QString())) {
        qCWarning(lcDraftboard) << "The new activity could not be stored in the library";
        return;
    }
    // The flag is set directly, not through the setter, because an activity that is still open
    // would have its ID stored as the untitled one. It has to be true before setClientActivity(),
    // which treats a false flag as a sign that the untitled activity was settled.
    m_createdEmptyClientActivity = true;
    postArchivistRequest(TGAddActivityNodeRequest, activity->activityID());
    std::unique_ptr<TGActivity> workingCopy = TGActivityFileManager::createWorkingCopyForActivity(*activity);
    if (!workingCopy) {
        qCWarning(lcDraftboard) << "No working copy could be made of the new activity";
        setCreatedEmptyClientActivity(false);
        return;
    }
    setClientActivity(std::move(workingCopy));
    // The new activity is installed by now, so the setter stores its ID in the user defaults,
    // where a run after a crash can find it.
    setCreatedEmptyClientActivity(true);
}

void QuestionManager::createEmptyClientActivityIfNeeded()
{
    if (!m_clientActivity)
        createEmptyClientActivity();
}

// Settles the untitled activity one way or the other. A cancelled name prompt returns early with
// the flag still set, so the activity remains unnamed.
void QuestionManager::promptToRenameOrDeleteActivityIfNeeded()
{
    if (!m_createdEmptyClientActivity)
        return;
    const QString activityID = TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy();
    const auto answer = static_cast<UntitledAlertButton>(TGModal::runAlert(AppController::applicationName(),
        QStringLiteral(
            "Your activity is untitled. Would you like to give your activity a name, delete it, or leave it untitled?"),
        { QStringLiteral("Leave"), QStringLiteral("Rename"), QStringLiteral("Delete") }));
    if (answer == UntitledAlertButton::Delete) {
        deleteClientActivity();
        // The user threw the activity away: there is nothing left to keep.
        slideController().setSlideHasBeenModified(false);
        return;
    }
    if (answer == UntitledAlertButton::Rename) {
        const QString name = promptToRenameIfCreatedEmptyClientActivity();
        // Null means that no name was given because the prompt was cancelled. An empty name isn't
        // null and is accepted.
        if (name.isNull())
            return;
        // Cleared after the prompt, which does nothing unless the flag is set.
        setCreatedEmptyClientActivity(false);
        slideController().save();
        postArchivistRequest(TGRenameActivityRequest, activityID, name);
        return;
    }
    // "Leave", the default.
    setCreatedEmptyClientActivity(false);
    slideController().save();
}

// Returns the name entered, or a null string when there is no untitled activity or the prompt was
// cancelled. The title goes into the activity object and its working copy; clearing the flag is
// left to the caller.
QString QuestionManager::promptToRenameIfCreatedEmptyClientActivity()
{
    if (!m_createdEmptyClientActivity || !m_clientActivity)
        return {};
    const std::optional<QString> input = TGModal::runPrompt(
        AppController::applicationName(), QStringLiteral("Please choose a name for your new activity."), QString());
    if (!input)
        return {};
    // In Qt an empty string and a null string are different. An empty answer is turned into a
    // non-null string here so that callers testing isNull() don't mistake it for a cancelled
    // prompt.
    const QString name = input->isNull() ? QString(QLatin1String("")) : *input;
    m_clientActivity->setTitle(name);
    TGActivityFileManager::updateWorkingCopyWithAttributesOfActivity(*m_clientActivity);
    return name;
}

// Goes by the activity the working copy represents; without such an ID nothing is deleted.
void QuestionManager::deleteClientActivity()
{
    const QString activityID = TGActivityFileManager::activityIDOfActivityRepresentedByWorkingCopy();
    if (!activityID.isNull())
        deleteActivityWithID(activityID);
}

// The stored untitled ID is dropped along with the folder, so that a later run doesn't look for an
// activity that is gone. Archivist is told last, when the folder has already been dealt with.
void QuestionManager::deleteActivityWithID(const QString &activityID)
{
    TGActivityFileManager::deleteActivityDirectoryWithID(activityID);
    if (activityID == unnamedUntitledActivityID())
        setUnnamedUntitledActivityID(QString());
    postArchivistRequest(TGDeleteActivityRequest, activityID);
}

void QuestionManager::postArchivistRequest(const QString &request, const QString &activityID, const QString &name)
{
    QVariantMap userInfo { { TGArchivistAppRequestKey, request }, { TGActivityNodeIDKey, activityID } };
    // The name is sent with a rename; for other requests the argument is ignored.
    if (request == TGRenameActivityRequest)
        userInfo.insert(TGActivityNodeNameKey, name);
    TGDistributedNotificationCenter::defaultCenter().postNotificationName(
        TGArchivistAppRequestNotification, QString(), userInfo);
}

// Canonical paths have symbolic links and ".." resolved, so a link inside the library that leads
// elsewhere doesn't count as inside. QFileInfo returns an empty canonical path for a file that
// doesn't exist, which makes the answer false. An unresolved library path is checked separately,
// because it would otherwise leave "/" as the prefix and match any absolute path.
bool QuestionManager::isInsideLibrary(const QString &path) const
{
    const QString library = QFileInfo(TGActivityFileManager::activitiesDirectory()).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    return !library.isEmpty() && file.startsWith(library + QLatin1Char('/'));
}

void QuestionManager::requestTermination()
{
    AppController::requestTermination();
}

void QuestionManager::openActivityAndSelectQuestion(const TGDistributedNotification &notification)
{
    const QVariantMap &userInfo = notification.userInfo;
    const QString activityID = userInfo.value(TGOpenActivityActivityIDKey).toString();
    // Checked before a path is built from the ID, as the ID becomes a folder or file name and must
    // not carry separators into it.
    if (!Toolbelt::isSafeFileNameComponent(activityID)) {
        qCWarning(lcDraftboard) << "Ignored \"open activity\": the activity ID" << activityID
                                << "can't name an activity";
        return;
    }
    const QString path = TGActivityFileManager::activityAXLPathForActivityID(activityID);
    const bool present = userInfo.value(TGOpenActivityPresentKey).toBool();
    const bool startInGlassMode = userInfo.value(TGOpenActivityStartInGlassModeKey).toBool();

    // The load is tried only for a path that lies in the library; a refused path and a failed load
    // are handled alike below.
    const TGActivity *loaded = !path.isNull() && isInsideLibrary(path) ? clientActivityLoadedAtPath(path) : nullptr;
    if (!loaded) {
        TGModal::runAlert(
            AppController::applicationName(), QStringLiteral("The activity could not be loaded. Exiting Draftboard."));
        requestTermination();
        return;
    }

    if (present) {
        RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
        // Glass mode is set up before the presentation begins. The flag has an effect only
        // together with a request to present.
        if (startInGlassMode) {
            m_startedInGlassMode = true;
            slideController().enterGlassModeWithScreenCapture(false);
            SlideNavigationController::sharedInstance().showWithMaximumControlsOffsetForMenuBar(
                SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::BelowMenuBar);
        }
        remoteSession.setCloseAppWhenFinished(true);
        remoteSession.beginPresentation(RemoteSessionController::GlassModePresentationKind);
    } else {
        // The question is looked up when the focus is set, by ID: the list may change meanwhile.
        bool ok = false;
        // The value is read as 64 bits and its range checked before it is narrowed. Otherwise
        // 4294967296 would become 0 and 4294967297 would become 1, which could pick an unrelated
        // question.
        const qulonglong groupID = userInfo.value(TGOpenActivityGroupIDKey).toULongLong(&ok);
        const std::optional<quint32> questionID = ok && groupID <= std::numeric_limits<quint32>::max()
            ? std::optional<quint32>(quint32(groupID))
            : std::nullopt;
        // With this as the context object, Qt drops the call if the manager is destroyed during
        // the delay. A missing, unreadable or unknown ID falls back to the first question.
        QTimer::singleShot(RequestedQuestionFocusDelay, this, [this, questionID] {
            LocalQuestion *question = questionID ? questionForID(*questionID) : nullptr;
            setFocusForQuestion(question ? question : firstQuestion());
        });
    }
    // Edits resumed from a working copy are still unsaved.
    if (!m_lastLoadResumedWorkingCopy)
        slideController().setSlideHasBeenModified(false);
}

// An open activity is kept as it is; with none open, one is created first, which may ask the user
// about a leftover copy.
void QuestionManager::enterGlassMode(const TGDistributedNotification &)
{
    if (!m_clientActivity) {
        m_startedInGlassMode = true;
        createEmptyClientActivity();
    }
    if (!slideController().isInGlassMode()) {
        setFocusToFirstQuestion();
        slideController().enterGlassModeWithScreenCapture(false);
    }
    RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
    // Client status is requested before the presentation, which begins only if it is granted.
    const int status = remoteSession.remoteServiceClient().applyForClientStatusWithRemoteServiceInExclusiveMode(false);
    if (status != TanagerRemoteServiceClient::ClientStatusGranted) {
        qCWarning(lcDraftboard).noquote()
            << "Failed to get client status with remote service. Did not attempt to enter glass mode.";
        return;
    }
    m_startedInGlassMode = true;
    remoteSession.setCloseAppWhenFinished(true);
    remoteSession.beginPresentation(RemoteSessionController::GlassModePresentationKind);
}

// The pointer in the user info may be null and stays owned by this manager. Observers must not
// keep it beyond the next change of activity.
void QuestionManager::notifyOfNewClientActivity()
{
    TGNotificationCenter::defaultCenter().postNotificationName(
        TGActivitySetToFocusNotification, this, { { TGActivityKey, QVariant::fromValue(m_clientActivity.get()) } });
}

// Builds a complete document from the open activity and the current questions and schedules it to
// be written into the working copy. The library isn't touched. True means that the update was
// accepted for writing, and the modified flag is left as it is.
bool QuestionManager::save()
{
    if (!m_clientActivity)
        return false;
    std::unique_ptr<TGXMLDocument> document = m_clientActivity->activityDocument();
    if (!document || !document->rootElement())
        return false;
    // One Questions element, whatever the activity's document carried. The document is a copy of
    // everything it holds, so it is handed to the background writer whole and this thread goes on.
    document->rootElement()->removeChildElementsNamedRecursively(QStringLiteral("Questions"), false);
    document->rootElement()->appendChild(questionsElement());
    if (!TGActivityFileManager::scheduleWorkingCopyUpdateWithActivityDocument(std::move(document))) {
        qCWarning(lcDraftboard) << "The questions could not be written into the working copy";
        return false;
    }
    return true;
}

// Collects edits: the first call starts a zero-delay timer, which fires once control is back in
// the event loop, and further calls until then do nothing. Five edits made in one event handler
// lead to one save.
void QuestionManager::scheduleSave()
{
    if (m_saveScheduled)
        return;
    m_saveScheduled = true;
    // Once the current burst of edits is over: one document for all of them.
    QTimer::singleShot(0, this, [this] {
        // Cleared before saving, so that an edit made while save() runs can schedule another one.
        m_saveScheduled = false;
        // A commit, a load or "Don't Save" since the edit leaves nothing to record.
        if (slideController().slideHasBeenModified())
            save();
    });
}

// A cancelled name prompt doesn't stop the save. The commit follows save() because it is the
// working copy that gets committed.
bool QuestionManager::saveAndCommit(QString *error)
{
    promptToRenameIfCreatedEmptyClientActivity();
    if (!save()) {
        if (error)
            *error = QStringLiteral("The activity's questions could not be written.");
        return false;
    }
    if (!TGActivityFileManager::commitWorkingCopy(error))
        return false;
    // Done only after a successful commit. After a failure the activity still counts as untitled
    // and can be offered for deletion.
    setCreatedEmptyClientActivity(false);
    return true;
}

// Question IDs.

void QuestionManager::setLastQuestionIDFromQuestionElements(const QList<TGXMLElement *> &questionElements)
{
    // New IDs continue after the largest one in use, wherever it stands in the list. For the IDs
    // 3, 9 and 4 the counter becomes 9 and the next question gets 10. An unreadable ID reads as 0
    // and doesn't raise the result.
    quint32 largest = 0;
    for (const TGXMLElement *element : questionElements)
        largest = std::max(largest, LocalQuestion::questionIDForQuestionElement(*element));
    m_lastQuestionID = largest;
}

// Returns 0 when the last ID has been used, after telling the user. The counter isn't lowered when
// questions are removed, so an ID freed by a removal isn't given out again while the activity
// stays open.
quint32 QuestionManager::nextQuestionID()
{
    if (m_lastQuestionID == LastQuestionID) {
        TGModal::runAlert(QStringLiteral("Please Note"),
            QStringLiteral("You have already reached the maximum number of questions allowed for a single "
                           "activity.You may want to consider breaking your activity into smaller activities."),
            { QStringLiteral("OK") });
        return 0;
    }
    return ++m_lastQuestionID;
}

// Creating, duplicating, removing, moving.

LocalQuestion *QuestionManager::addNewQuestion()
{
    // A new question takes the type of the one in focus, or None when there isn't one.
    return createAndAddQuestionOfType(questionTypeOfQuestionInFocus());
}

LocalQuestion *QuestionManager::createAndAddQuestionOfType(int questionType)
{
    return createAndAddQuestionOfTypeWithAnswer(questionType, nullptr);
}

LocalQuestion *QuestionManager::createAndAddQuestionOfTypeWithAnswer(int questionType, std::unique_ptr<TGAnswer> answer)
{
    return createAndAddQuestionOfTypeWithAnswerSetToFocus(questionType, std::move(answer), true);
}

LocalQuestion *QuestionManager::createAndAddQuestionOfTypeWithAnswerSetToFocus(
    int questionType, std::unique_ptr<TGAnswer> answer, bool setToFocus)
{
    // Null at the ID limit, where the user has already seen an alert. Nothing has been inserted at
    // this point, and the answer passed in is destroyed with the parameter.
    std::unique_ptr<LocalQuestion> newQuestion = LocalQuestion::newLocalQuestion();
    if (!newQuestion)
        return nullptr;
    newQuestion->setCreatedStatus(LocalQuestion::CreatedInEditor);
    const int focusedIndex = indexOfQuestionInFocus();
    newQuestion->setQuestionType(questionType);
    // The new question goes right behind the focused one: with the focus at index 2 it lands at 3.
    // Without a focus it goes to the front.
    const int index = focusedIndex == NoQuestionIndex ? 0 : focusedIndex + 1;
    // The raw pointer is taken before the move, since newQuestion is empty after it.
    LocalQuestion *question = newQuestion.get();
    m_questions.insert(m_questions.begin() + index, std::move(newQuestion));
    question->createAndAddSlideElementOfTypeSetToHaveFocus(
        questionType != TGQuestionTypeDefines::None ? TGSlide::QuestionSlideType : TGSlide::InformationSlideType,
        false);
    question->setAnswer(std::move(answer));
    // Posted once the question is in the list and has its slide and answer, so an observer finds
    // it complete.
    TGNotificationCenter::defaultCenter().postNotificationName(TGQuestionWasCreatedNotification, question);
    if (setToFocus) {
        RemoteSessionController &remoteSession = RemoteSessionController::sharedInstance();
        // Set before the focus moves, so that whatever reacts to the focus change already sees
        // that posing needs a presentation. A presentation under way needs no such mark.
        if (!remoteSession.isInPresentation())
            remoteSession.setPresentationNeedsToStartForPosing(true);
        setFocusForQuestion(question);
    }
    return question;
}

// Gives an open activity without questions one to show, which setClientActivity() relies on.
// Returns null when no activity is open, when there already are questions or when no ID is left.
LocalQuestion *QuestionManager::discreetlyCreateAndAddNoneQuestionIfNeeded()
{
    if (!m_clientActivity || !m_questions.empty())
        return nullptr;
    std::unique_ptr<LocalQuestion> newQuestion = LocalQuestion::newLocalQuestion();
    if (!newQuestion)
        return nullptr;
    newQuestion->setQuestionType(TGQuestionTypeDefines::None);
    // Placed directly: nobody is told about this question or its slide.
    TGXMLElement slide(QStringLiteral("Slide"));
    slide.setAttributeWithStringValue(
        QStringLiteral("Type"), TGSlide::stringForSlideType(TGSlide::InformationSlideType));
    // The question makes a deep copy of the element, so the local one may go out of scope.
    newQuestion->setSlideElements({ &slide });
    m_questions.push_back(std::move(newQuestion));
    return m_questions.back().get();
}

LocalQuestion *QuestionManager::addDuplicateOfQuestion(const LocalQuestion *question)
{
    return addDuplicateOfQuestionSetToFocus(question, true);
}

LocalQuestion *QuestionManager::addDuplicateOfQuestionSetToFocus(const LocalQuestion *question, bool setToFocus)
{
    const int index = indexOfQuestion(question);
    if (index == NotFoundIndex)
        return nullptr;
    // The copy has an ID of its own and no standards, categories or slide focus. It is null at the
    // ID limit, and the list is then left as it was.
    std::unique_ptr<LocalQuestion> newCopy = question->copyLocalQuestion();
    if (!newCopy)
        return nullptr;
    LocalQuestion *copy = newCopy.get();
    // Directly behind the original: a duplicate of the question at index 1 lands at index 2.
    m_questions.insert(m_questions.begin() + index + 1, std::move(newCopy));
    const QStringList fileNames = copy->mediaReferences();
    // The copy uses the same media files as the original, so its references are registered for the
    // activity as well.
    if (m_clientActivity && !fileNames.isEmpty())
        TGMediaManager::addMediaReferencesWithFileNamesForActivityID(fileNames, m_clientActivity->activityID());
    notifyOfDuplicatedQuestions({ copy });
    if (setToFocus)
        setFocusForQuestion(copy);
    return copy;
}

bool QuestionManager::addDuplicateOfQuestionInFocusAndSetToFocus(bool setToFocus)
{
    const LocalQuestion *focused = questionInFocus();
    return focused && addDuplicateOfQuestionSetToFocus(focused, setToFocus);
}

void QuestionManager::removeQuestion(const LocalQuestion *question)
{
    // A question that isn't in the list yields NotFoundIndex, which
    // removeQuestionAtIndexWithNotification() has to reject as out of range. The constant must
    // therefore stay outside the valid indexes.
    removeQuestionAtIndex(indexOfQuestion(question));
}

void QuestionManager::removeQuestionAtIndex(int index)
{
    removeQuestionAtIndexWithNotification(index, true);
}

// Destroys the question, so pointers to it are invalid when the notification goes out; observers
// get the former index only. The focus isn't passed on: after the focused question is removed,
// none is focused until a caller chooses one.
void QuestionManager::removeQuestionAtIndexWithNotification(int index, bool withNotification)
{
    if (index < 0 || index >= numberOfQuestions())
        return;
    m_questions.erase(m_questions.begin() + index);
    if (withNotification)
        notifyOfQuestionsRemovedFromIndexes({ index });
}

void QuestionManager::moveQuestionToIndexWithNotification(
    const LocalQuestion *question, int index, bool withNotification)
{
    const int from = indexOfQuestion(question);
    if (from == NotFoundIndex || index < 0 || index >= numberOfQuestions())
        return;
    std::unique_ptr<LocalQuestion> moving = std::move(m_questions[size_t(from)]);
    // The question is taken out before it is put back, so the index means its final position.
    // Moving A in A, B, C, D to index 2 first leaves B, C, D and then gives B, C, A, D. The last
    // valid index, 3 here, inserts at the end.
    m_questions.erase(m_questions.begin() + from);
    LocalQuestion *moved = moving.get();
    m_questions.insert(m_questions.begin() + index, std::move(moving));
    if (withNotification)
        notifyOfQuestionsMovedToIndexes({ moved }, { index });
}

// The focus.

LocalQuestion *QuestionManager::questionInFocus() const
{
    // There is no separate focus variable. The questions carry the state, and
    // setFocusForQuestionAllowRefocus() clears all of them before it marks one.
    for (const auto &question : m_questions) {
        if (question->isInFocus())
            return question.get();
    }
    return nullptr;
}

int QuestionManager::questionTypeOfQuestionInFocus() const
{
    const LocalQuestion *focused = questionInFocus();
    return focused ? focused->questionType() : TGQuestionTypeDefines::None;
}

int QuestionManager::indexOfQuestionInFocus() const
{
    for (size_t i = 0; i < m_questions.size(); ++i) {
        if (m_questions[i]->isInFocus())
            return int(i);
    }
    return NoQuestionIndex;
}

bool QuestionManager::isLastQuestionInFocus() const
{
    return indexOfQuestionInFocus() >= numberOfQuestions() - 1;
}

void QuestionManager::setFocusForQuestion(LocalQuestion *question)
{
    setFocusForQuestionAllowRefocus(question, false);
}

// Null takes the focus away from every question and is announced without a question in the user
// info. Naming the question that already has the focus posts nothing unless allowRefocus is set.
void QuestionManager::setFocusForQuestionAllowRefocus(LocalQuestion *question, bool allowRefocus)
{
    // Moving the focus is not an edit.
    const bool wasModified = slideController().slideHasBeenModified();
    // Looked up before the flags are cleared, as it couldn't be found afterwards.
    LocalQuestion *previous = questionInFocus();
    if (allowRefocus || !question || question != previous) {
        if (previous)
            previous->notifyOfSlideElementWillLoseFocus();
        for (const auto &each : m_questions)
            each->setFocus(false);
        if (question)
            question->setFocus(true);
        QVariantMap userInfo;
        if (question)
            userInfo.insert(TGQuestionKey, QVariant::fromValue(question));
        TGNotificationCenter::defaultCenter().postNotificationName(TGQuestionWasSetToFocusNotification, this, userInfo);
    }
    // A question shows its first slide when it is focused again.
    if (previous)
        previous->resetIndexOfSlideElementInFocus();
    // Observers of the focus change may have altered the flag, so the value from before is put
    // back.
    slideController().setSlideHasBeenModified(wasModified);
}

// Indexes past either end are clamped, which the previous and next methods rely on. From index 0,
// "previous" asks for -1 and gets 0; with four questions, "next" from 3 asks for 4 and gets 3. An
// empty list leaves everything as it is.
void QuestionManager::setFocusForQuestionAtIndex(int index)
{
    if (m_questions.empty())
        return;
    setFocusForQuestion(m_questions[size_t(std::clamp(index, 0, numberOfQuestions() - 1))].get());
}

void QuestionManager::setFocusToFirstQuestion()
{
    setFocusForQuestionAtIndex(0);
}

void QuestionManager::setFocusToLastQuestion()
{
    setFocusForQuestionAtIndex(numberOfQuestions() - 1);
}

void QuestionManager::setFocusToPreviousQuestion()
{
    const int focused = indexOfQuestionInFocus();
    setFocusForQuestionAtIndex(focused == NoQuestionIndex ? 0 : focused - 1);
}

void QuestionManager::setFocusToNextQuestion()
{
    const int focused = indexOfQuestionInFocus();
    setFocusForQuestionAtIndex(focused == NoQuestionIndex ? 0 : focused + 1);
}

int QuestionManager::nextQuestionIndex() const
{
    if (m_questions.empty())
        return NoQuestionIndex;
    return std::clamp(indexOfQuestionInFocus() + 1, 0, numberOfQuestions() - 1);
}

TGXMLElement *QuestionManager::slideElementInFocusFromQuestionInFocus() const
{
    const LocalQuestion *focused = questionInFocus();
    return focused ? focused->slideElementWithFocus() : nullptr;
}

int QuestionManager::indexOfSlideElementInFocusFromQuestionInFocus() const
{
    const LocalQuestion *focused = questionInFocus();
    return focused ? focused->indexOfSlideElementInFocus() : 0;
}

// Within the focused question just the slide focus moves. For another question the slide is chosen
// first and the question focused second, so observers of the question focus find the right slide
// already selected. An ID that belongs to no question clears the focus.
void QuestionManager::selectSlideWithThumbnailID(const QString &thumbnailID)
{
    LocalQuestion *owner = questionForThumbnailID(thumbnailID);
    if (owner && owner == questionInFocus()) {
        owner->setFocusToSlideElementWithThumbnailID(thumbnailID);
        return;
    }
    // Not focused, so the question tells nobody yet.
    if (owner)
        owner->setFocusToSlideElementWithThumbnailID(thumbnailID);
    setFocusForQuestion(owner);
}

void QuestionManager::selectSlideCorrespondingToThumbnail(const TGActivityThumbnail *thumbnail)
{
    if (thumbnail)
        selectSlideWithThumbnailID(thumbnail->identifier());
}

// Lookups and totals.

QList<LocalQuestion *> QuestionManager::questions() const
{
    QList<LocalQuestion *> list;
    list.reserve(qsizetype(m_questions.size()));
    for (const auto &question : m_questions)
        list << question.get();
    return list;
}

LocalQuestion *QuestionManager::firstQuestion() const
{
    return m_questions.empty() ? nullptr : m_questions.front().get();
}

// Compares addresses, not contents, so the pointer isn't dereferenced; null or a question from
// elsewhere gives NotFoundIndex.
int QuestionManager::indexOfQuestion(const LocalQuestion *question) const
{
    for (size_t i = 0; i < m_questions.size(); ++i) {
        if (m_questions[i].get() == question)
            return int(i);
    }
    return NotFoundIndex;
}

LocalQuestion *QuestionManager::questionAtIndex(int index) const
{
    if (index < 0 || index >= numberOfQuestions())
        return nullptr;
    return m_questions[size_t(index)].get();
}

LocalQuestion *QuestionManager::questionForID(quint32 questionID) const
{
    for (const auto &question : m_questions) {
        if (question->questionID() == questionID)
            return question.get();
    }
    return nullptr;
}

LocalQuestion *QuestionManager::questionForThumbnailID(const QString &thumbnailID) const
{
    for (const auto &question : m_questions) {
        if (question->slideElementForThumbnailID(thumbnailID))
            return question.get();
    }
    return nullptr;
}

TGXMLElement *QuestionManager::slideElementForThumbnailID(const QString &thumbnailID) const
{
    const LocalQuestion *owner = questionForThumbnailID(thumbnailID);
    return owner ? owner->slideElementForThumbnailID(thumbnailID) : nullptr;
}

// The result has one entry for each question passed in, with a null string for a null pointer, so
// positions in the two lists correspond. The ID is that of the first slide.
QStringList QuestionManager::thumbnailIDsForQuestions(const QList<LocalQuestion *> &questions)
{
    QStringList thumbnailIDs;
    for (const LocalQuestion *question : questions)
        thumbnailIDs << (question ? question->thumbnailIDAtIndex(0) : QString());
    return thumbnailIDs;
}

// Counts from 1 and skips questions of type None, which get 0 themselves. For the types None, A,
// None, B, the question of type B is number 2. Null, or a posable question that isn't in the list,
// runs through to the end and gives the number of posable questions.
int QuestionManager::posableNumberOfQuestion(const LocalQuestion *question) const
{
    if (question && question->questionType() == TGQuestionTypeDefines::None)
        return 0;
    int number = 0;
    for (const auto &each : m_questions) {
        if (each->questionType() != TGQuestionTypeDefines::None)
            ++number;
        if (each.get() == question)
            return number;
    }
    return number;
}

int QuestionManager::totalPointsFromAllQuestions() const
{
    int total = 0;
    for (const auto &question : m_questions)
        total += question->points();
    return total;
}

QList<TGXMLElement *> QuestionManager::allLinkElementsFromAllQuestions() const
{
    QList<TGXMLElement *> links;
    for (const auto &question : m_questions)
        links << question->allLinkElements();
    return links;
}

std::unique_ptr<TGXMLElement> QuestionManager::questionsElement() const
{
    // A large activity's questions take tens of milliseconds to copy on one thread, and the copy
    // is made after every edit: idle pool threads copy questions beside this one. Each question is
    // only read (questionElement() is const and touches nothing shared but implicitly shared
    // strings), and this thread takes questions itself until none is left, so a busy pool never
    // holds it up for longer than one question.
    struct Copying
    {
        // Filled before the first helper starts and unchanged afterwards, so threads read it
        // without the lock.
        std::vector<const LocalQuestion *> questions;
        // Sized in advance, with one slot for each question. Threads write to different slots and
        // the vector doesn't grow meanwhile, so these writes need no lock. The slots also keep the
        // list order, whichever copy finishes first.
        std::vector<std::unique_ptr<TGXMLElement>> elements;
        std::atomic<size_t> next { 0 };
        std::mutex mutex;
        std::condition_variable finished;
        size_t done = 0;

        void run()
        {
            for (;;) {
                // The atomic counter hands each index to exactly one thread. Values past the end
                // mean that all questions are taken; the late thread leaves without touching a
                // question or a slot.
                const size_t index = next.fetch_add(1);
                if (index >= questions.size())
                    return;
                elements[index] = questions[index]->questionElement();
                // Counting under the mutex does two things: the waiting thread can't miss the last
                // increment, and once it has seen the full count, the elements written before it
                // are visible to it.
                const std::lock_guard locker(mutex);
                if (++done == questions.size())
                    finished.notify_all();
            }
        }
    };
    const auto copying = std::make_shared<Copying>();
    for (const auto &question : m_questions)
        copying->questions.push_back(question.get());
    copying->elements.resize(copying->questions.size());
    // One processor is left for the calling thread: 8 give three helpers because of the cap, 2
    // give one, and 1 gives none.
    const int helpers = std::clamp(QThread::idealThreadCount() - 1, 0, MaximumCopyingHelpers);
    if (copying->questions.size() >= MinimumQuestionsForCopyingHelpers) {
        // A helper that starts after the work is done finds nothing to take; it keeps the shared
        // state alive by itself.
        for (int i = 0; i < helpers; ++i)
            QThreadPool::globalInstance()->start([copying] { copying->run(); });
    }
    copying->run();
    {
        std::unique_lock locker(copying->mutex);
        // Helpers may still be copying when this thread runs out of work. Waiting here also keeps
        // the questions from being changed or removed on this thread while a helper reads them.
        // With no questions the condition holds at once.
        copying->finished.wait(locker, [&copying] { return copying->done == copying->questions.size(); });
    }

    auto element = std::make_unique<TGXMLElement>(QStringLiteral("Questions"));
    // Moving the elements out is possible now, because a helper that starts late doesn't look at
    // them.
    for (std::unique_ptr<TGXMLElement> &question : copying->elements)
        element->appendChild(std::move(question));
    return element;
}

void QuestionManager::notifyOfQuestionsMovedToIndexes(
    const QList<LocalQuestion *> &questions, const QList<int> &indexes)
{
    // The indexes go out in ascending order. The questions keep the order in which they were
    // passed, so with several of them the two lists need not match position by position.
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    TGNotificationCenter::defaultCenter().postNotificationName(TGQuestionsWereMovedNotification, this,
        { { TGQuestionsKey, QVariant::fromValue(questions) }, { TGIndexesKey, QVariant::fromValue(sorted) } });
}

// Sent after the removal, so the indexes describe the list as it was before and no longer lead to
// the removed questions.
void QuestionManager::notifyOfQuestionsRemovedFromIndexes(const QList<int> &indexes)
{
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    TGNotificationCenter::defaultCenter().postNotificationName(
        TGQuestionsWereRemovedNotification, this, { { TGIndexesKey, QVariant::fromValue(sorted) } });
}

void QuestionManager::notifyOfDuplicatedQuestions(const QList<LocalQuestion *> &questions)
{
    TGNotificationCenter::defaultCenter().postNotificationName(
        TGQuestionsWereDuplicatedNotification, this, { { TGDuplicatedQuestionsKey, QVariant::fromValue(questions) } });
}

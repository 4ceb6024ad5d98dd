/*
 * Lists an account's online classes, sets aside those that clash with local lists, and saves the
 * rest one at a time as participant list files. Control runs through service callbacks: the class
 * listing fills m_queue, downloadNext takes one class from it per reply and comes back to itself
 * from the callback, and an empty queue leads to finish. m_running stays true for that whole
 * chain, because the queue, the IDs, the result and the completion are members shared by its
 * steps, and a second run would overwrite them.
 */
#include "Archivist/online/OnlineClassesDownload.h"

#include "Archivist/TGArchivistLog.h"
#include "Platform/TGModal.h"
#include "Rosterkit/TGParticipantFileManager.h"
#include "Rosterkit/TGParticipantList.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>

namespace {

constexpr bool kDirectChildrenOnly = false; // the recursive-search flag of the element tree

// Removing before adding leaves the root with one value under this name, even when the document
// already carried the element. Same-named elements deeper in the tree stay as they are.
void setChildValue(TGXMLElement &root, const QString &name, const QString &value)
{
    root.removeChildElementsNamedRecursively(name, kDirectChildrenOnly);
    root.createAndAddChildNamedWithStringValue(name, value);
}

} // namespace

// On the early return completion is not called, so a caller must not wait for it. The callbacks
// capture this, and the object is also passed to the service as their context.
void OnlineClassesDownload::downloadOnlineClassesForAccountIDInDistrictWithID(qint64 accountID, qint64 districtID,
    const QStringList &recentlyUploaded, std::function<void(const Result &)> completion)
{
    // A download under way already brings the classes; nobody logged in has none.
    if (m_running || accountID == 0)
        return;
    m_running = true;
    m_accountID = accountID;
    m_districtID = districtID;
    // m_queue needs no reset here: finish runs either before the queue is filled or once it is
    // empty.
    m_result = {};
    m_completion = std::move(completion);
    TGTanagerOnlineService::sharedInstance().onlineClassesForAccountID(
        accountID, this, [this, recentlyUploaded](const TGTanagerOnlineService::ClassesReply &reply) {
            // A failed listing still goes through finish, so m_running drops and completion
            // receives an empty result.
            if (reply.outcome != TGTanagerOnlineService::Outcome::Succeeded) {
                qCWarning(lcArchivist).noquote()
                    << QStringLiteral("The online classes could not be listed: %1")
                           .arg(TGTanagerOnlineService::descriptionOfOutcome(reply.outcome));
                finish();
                return;
            }
            // The local paths are read once, before this run saves anything, so a class saved by
            // this run can't show up as a local conflict.
            const QStringList paths = TGParticipantFileManager::participantListPaths();
            for (const TGTanagerOnlineService::OnlineClass &onlineClass : reply.classes) {
                const QString safeName = Toolbelt::safeFileNameComponent(onlineClass.name);
                // A name with nothing left in its safe form can't become a file name; the class
                // lands neither in the queue nor in the conflicts.
                if (safeName.isEmpty())
                    continue;
                bool conflict = false;
                for (const QString &path : paths) {
                    const QString base = QFileInfo(path).completeBaseName();
                    if (recentlyUploaded.contains(base, Qt::CaseInsensitive))
                        continue;
                    // Both forms are compared because downloads are saved under the safe form: a
                    // copy of a class whose name had to be altered matches only by safeName.
                    if (base.compare(onlineClass.name, Qt::CaseInsensitive) != 0
                        && base.compare(safeName, Qt::CaseInsensitive) != 0)
                        continue;
                    // A list that can't be read counts as a conflict, since nothing shows it to be
                    // an online copy that may be replaced. The first list of a matching name
                    // decides; later paths are not looked at.
                    const auto document = TGParticipantFileManager::participantListDocumentAtPath(path);
                    const TGXMLElement *root = document ? document->rootElement() : nullptr;
                    conflict = !root
                        || !root->firstChildElementNamedRecursiveSearch(
                            TGParticipantFileManager::OnlineStatusElementName, kDirectChildrenOnly);
                    break;
                }
                if (conflict)
                    m_result.conflicts << onlineClass.name;
                else
                    m_queue << onlineClass;
            }
            downloadNext();
        });
}

void OnlineClassesDownload::downloadNext()
{
    if (m_queue.isEmpty()) {
        finish();
        return;
    }
    // The class leaves the queue before its request, so one that fails is dropped, not retried,
    // and the chain still reaches its end.
    const TGTanagerOnlineService::OnlineClass onlineClass = m_queue.takeFirst();
    TGTanagerOnlineService::sharedInstance().onlineParticipantsDocumentForClassID(
        onlineClass.classID, this, [this, onlineClass](const TGTanagerOnlineService::ClassReply &reply) {
            // The parsed list is not kept; parsing only decides whether the reply is fit to be
            // stored.
            if (reply.document && TGParticipantList::participantListWithParticipantListDocument(reply.document.get())) {
                TGXMLElement &root = *reply.document->rootElement();
                setChildValue(root, DistrictIDElementName, QString::number(m_districtID));
                setChildValue(root, InstructorIDElementName, QString::number(m_accountID));
                // This element is what the conflict check looks for. Without it, the next download
                // would take this copy for a purely local list and report a conflict.
                setChildValue(root, TGParticipantFileManager::OnlineStatusElementName,
                    QString::number(int(TGOnlineStatus::Online)));
                // The server's name becomes a file name only in its safe form.
                const QString path = TGParticipantFileManager::pathForParticipantListNamed(
                    Toolbelt::safeFileNameComponent(onlineClass.name));
                // A null path or a failed export only leaves the name out of downloadedClassNames;
                // the remaining classes still follow.
                if (!path.isNull()
                    && TGParticipantFileManager::exportParticipantListWithDocumentToPath(*reply.document, path))
                    m_result.downloadedClassNames << onlineClass.name;
            }
            downloadNext();
        });
}

void OnlineClassesDownload::finish()
{
    m_running = false;
    if (!m_result.conflicts.isEmpty())
        TGModal::runAlert(QStringLiteral("Class List Conflict"), conflictMessage(m_result.conflicts),
            { QStringLiteral("OK") }, TGModalAlertStyle::Informational);
    // The member is emptied before the call, so completion may start another download that sets
    // m_completion anew. The result is passed as a reference to m_result, which a new download
    // clears, so completion must copy what it needs first.
    const auto completion = std::move(m_completion);
    m_completion = nullptr;
    if (completion)
        completion(m_result);
}

QString OnlineClassesDownload::conflictMessage(const QStringList &conflicts)
{
    const QString verb = conflicts.size() == 1
        ? QStringLiteral("is an online class having the same name as a local class. The online class has not been "
                         "downloaded in order to avoid overwriting the local one. Please resolve this issue by "
                         "renaming either class")
        : QStringLiteral("are online classes having the same names as local classes. The online classes have not "
                         "been downloaded in order to avoid overwriting the local ones. Please resolve this issue by "
                         "renaming the local or online classes");
    // The two-argument arg fills both places in one pass, so a "%1" inside a class name is left as
    // text. For the single conflict "Math" the text starts "Please note that there is an online
    // class" and ends with "Math" on its own line.
    return QStringLiteral("Please note that there %1.\n\nConflict(s):\n\n%2")
        .arg(verb, conflicts.join(QLatin1Char('\n')));
}

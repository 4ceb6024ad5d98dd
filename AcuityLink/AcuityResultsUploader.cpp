/*
 * Sends a results file to the Acuity service and records what became of it.
 * uploadResultsFileAtPath() runs the steps in a fixed order: check the login and the file, move
 * the file from the host's store into the Acuity results folder, send it, write the text file, add
 * the status entry. uploadResults() makes the service call, and
 * fillStudentResponsesFromResponseInfo() builds the request objects and the text rows side by side
 * in one pass over the participants. The request objects live in the memory of the call's
 * transport, so the call must exist before they are made and outlast their use.
 */
#include "AcuityLink/AcuityResultsUploader.h"

#include "AcuityLink/AcuityDataService.h"
#include "AcuityLink/AcuityOnlineService.h"
#include "AcuityLink/AcuityResultsFileManager.h"
#include "AcuityLink/AcuityServiceCall.h"
#include "AcuityLink/AcuitySoapText.h"
#include "AcuityLink/TGAcuityLinkLog.h"
#include "Quizbase/TGActivity.h"
#include "Rosterkit/TGParticipant.h"
#include "Rosterkit/TGParticipantList.h"
#include "Scorebook/TGResultsFileManager.h"
#include "Scorebook/TGResultsInfo.h"
#include "Toolbelt/TGXMLElement.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QDir>
#include <QFileInfo>

#include <ctime>

using AcuitySoapText::utf8;

namespace {

// path when nothing is there yet, else "<name> 2.<extension>", "<name> 3.<extension>", ...: a kept
// results file is the only copy of its results once the host's store has let it go, so a later
// upload of the same name never replaces it.
QString freePathInDirectory(const QString &directory, const QString &fileName)
{
    const QDir folder(directory);
    if (!folder.exists(fileName))
        return folder.filePath(fileName);
    // The number goes before the last extension: if "Acuity_A.v1.tgr" is taken, "Acuity_A.v1
    // 2.tgr" is tried next. A name without an extension has its own pattern, so that it doesn't
    // end in a dot.
    const QFileInfo info(fileName);
    for (int n = 2; n < 10000; ++n) {
        const QString candidate = info.suffix().isEmpty()
            ? QStringLiteral("%1 %2").arg(info.completeBaseName(), QString::number(n))
            : QStringLiteral("%1 %2.%3").arg(info.completeBaseName(), QString::number(n), info.suffix());
        if (!folder.exists(candidate))
            return folder.filePath(candidate);
    }
    // With all numbers up to 9999 taken the result is null, and the file is reported as not kept.
    return QString();
}

bool isInDirectory(const QString &path, const QString &directory)
{
    // Canonical paths resolve links, so the folder is recognised by whichever route it was
    // reached. They are empty for folders that don't exist, and the empty check keeps two of those
    // from counting as equal. Only the direct parent counts, not a folder further up.
    const QString parent = QFileInfo(path).absoluteDir().canonicalPath();
    return !parent.isEmpty() && parent == QFileInfo(directory).canonicalFilePath();
}

} // namespace

AcuityResultsUploader::AcuityResultsUploader(AcuityOnlineService &client)
    : m_client(client)
{
}

QStringList AcuityResultsUploader::acuityResultsFilePaths()
{
    QStringList paths;
    for (const QString &path : TGResultsFileManager::participantResultListPaths()) {
        // The host's store holds results of other activities too; the file name's prefix, with its
        // letter case, picks out those to send to Acuity.
        if (QFileInfo(path).fileName().startsWith(AcuityOnlineService::ResultsFilePrefix, Qt::CaseSensitive))
            paths << path;
    }
    return paths;
}

QString AcuityResultsUploader::keepResultsFile(const QString &path)
{
    const QString resultsDirectory = AcuityResultsFileManager::acuityResultsDirectory();
    // A file that is being sent again is already in the folder. Returning it as it is avoids a
    // second copy.
    if (isInDirectory(path, resultsDirectory))
        return path;
    const QString fileName = QFileInfo(path).fileName();
    // The copy comes before the removal, so a failure in between leaves the file in both places
    // and never in neither. The copy is asked for by name without extension, the removal by the
    // full file name.
    const QString destination = freePathInDirectory(resultsDirectory, fileName);
    if (destination.isNull()
        || !TGResultsFileManager::copyExistingParticipantResultsListNamedToDestination(
            QFileInfo(fileName).completeBaseName(), destination))
        return QString();
    // A failed removal is only logged, because the kept copy exists by now and can be sent.
    if (!TGResultsFileManager::deleteParticipantResultsListNamed(fileName))
        qCWarning(lcAcuityLink) << "Could not remove the kept results file" << fileName << "from the host's results";
    return destination;
}

AcuityUploadOutcome AcuityResultsUploader::uploadResultsFileAtPath(const QString &path)
{
    // The token and the endpoint belong to the user logged in; without one there is nobody to
    // send for, and nothing to record under.
    if (!m_client.isLoggedIn() || !AcuityDataService::sharedInstance().connectionInfo()) {
        qCWarning(lcAcuityLink) << "Nobody is logged in to Acuity: the results file" << QFileInfo(path).fileName()
                                << "was not uploaded";
        return AcuityUploadOutcome::NobodyLoggedIn;
    }
    // Read once before anything is moved, so that an unreadable file stays where it is.
    if (!TGResultsInfo::resultsInfoForResultsFilePath(path)) {
        qCWarning(lcAcuityLink) << "Nothing was uploaded from the unreadable results file" << path;
        return AcuityUploadOutcome::UnreadableResults;
    }

    // Kept before it is sent: a file sent once is out of the host's store, so the next session
    // end can't send it again; one that can't be kept stays there, unsent, for the next one.
    const QString keptPath = keepResultsFile(path);
    if (keptPath.isNull()) {
        qCWarning(lcAcuityLink) << "Could not keep a copy of the results file" << path
                                << "in the Acuity results; it was not uploaded";
        return AcuityUploadOutcome::NotKept;
    }
    // Loaded again from the kept copy, because uploadResults() reads the participants from this
    // object's path and the file at the first path may be gone by now.
    const std::unique_ptr<TGResultsInfo> resultsInfo = TGResultsInfo::resultsInfoForResultsFilePath(keptPath);
    if (!resultsInfo) {
        qCWarning(lcAcuityLink) << "Nothing was uploaded from the unreadable results file" << keptPath;
        return AcuityUploadOutcome::UnreadableResults;
    }
    const QVariantMap answer = uploadResults(*resultsInfo);
    const bool success = answer.value(AcuityOnlineService::SuccessKey).toBool();

    // The results text file takes its title and test number from the activity of the kept copy.
    const QMap<QString, QString> attributes = TGResultsFileManager::activityAttributesForResultsFileAtPath(keptPath);
    // Text that is not a number gives the test number 0; spaces around it don't matter, so " 3012
    // " gives 3012.
    TGActivity activity(attributes.value(TGResultsFileManager::ActivityIDKey),
        attributes.value(TGResultsFileManager::TestNumberKey).trimmed().toUInt());
    activity.setTitle(attributes.value(TGResultsFileManager::ActivityNameKey));
    // The entry is filed under this name, and resultsStatusForUser() finds it again only by the
    // same name, ignoring letter case.
    const QString user = m_client.loggedInUsername();
    // Written after a failed send as well, since the rows come back either way. If the text file
    // can't be written, the entry is still added, with an empty file name.
    const QString textPath = AcuityResultsFileManager::saveResultsFileWithUserResults(
        answer.value(AcuityOnlineService::ResultsKey).toList(), user, activity.title(), activity.testNumberString());

    std::vector<std::unique_ptr<TGXMLElement>> entries;
    // The kept file's name goes into the entry so that the status panel can offer a failed upload
    // again. Sending it again adds another entry and leaves this one as it is.
    entries.push_back(
        AcuityResultsFileManager::resultsStatusElementforUserAssessmentResultsFileNameUploadStatusTgrFileName(user,
            activity.title(), textPath.isNull() ? QString(QLatin1String("")) : QFileInfo(textPath).fileName(),
            success ? AcuityResultsFileManager::SuccessStatus : AcuityResultsFileManager::FailedStatus,
            QFileInfo(keptPath).fileName()));
    // A failure to record is logged but doesn't change the outcome, which tells solely how the
    // sending went.
    if (!AcuityResultsFileManager::addAndSaveResultsStatusWithElements(std::move(entries)))
        qCWarning(lcAcuityLink) << "The upload of" << QFileInfo(keptPath).fileName() << "could not be recorded";
    return success ? AcuityUploadOutcome::Accepted : AcuityUploadOutcome::SendFailed;
}

QVariantMap AcuityResultsUploader::uploadResults(const TGResultsInfo &resultsInfo)
{
    // The response objects are made in the transport and go with the call's data.
    AcuityServiceCall call(m_client, "submitStudentResponses");
    std::vector<ns1__studentResponseVO *> responses;
    const std::optional<QVariantList> rows
        = fillStudentResponsesFromResponseInfo(responses, resultsInfo, call.transport());

    bool success = false;
    if (!rows) {
        // An empty list would be accepted, and the results reported as sent.
        qCWarning(lcAcuityLink) << "Nothing was sent: the results of" << resultsInfo.path() << "could not be read";
    } else {
        ns1__submitStudentResponses request;
        // The request holds a pointer to this variable, so it is declared outside the inner block
        // and lives until the call is over. Without a valid date the pointer is not set.
        time_t dateTaken = 0;
        if (resultsInfo.dateTaken().isValid()) {
            dateTaken = time_t(resultsInfo.dateTaken().toSecsSinceEpoch());
            request.arg0 = &dateTaken;
        }
        request.arg1 = responses;
        ns1__submitStudentResponsesResponse response;
        // Success means that the call ended with SOAP_OK; the content of the response is not
        // looked at.
        success = call.run([&](ClickerServicePortBindingProxy &transport) {
            return transport.submitStudentResponses(&request, response);
        }) == SOAP_OK;
    }

    QVariantMap answer;
    // The rows are returned whether or not the sending worked, so that the text file can be
    // written. Unreadable results give an empty list.
    answer.insert(AcuityOnlineService::ResultsKey, rows.value_or(QVariantList()));
    answer.insert(AcuityOnlineService::SuccessKey, success);
    return answer;
}

std::optional<QVariantList> AcuityResultsUploader::fillStudentResponsesFromResponseInfo(
    std::vector<ns1__studentResponseVO *> &responses, const TGResultsInfo &resultsInfo,
    ClickerServicePortBindingProxy &transport)
{
    QString error;
    const std::unique_ptr<TGXMLDocument> document
        = TGResultsFileManager::participantResultListDocumentAtPath(resultsInfo.path(), &error);
    const std::unique_ptr<TGParticipantList> participants
        = TGParticipantList::participantListFromResultsDocument(document.get());
    // No value is not the same as an empty list: the first stops the upload, while the second,
    // when no participant was logged in, is still sent.
    if (!participants) {
        qCWarning(lcAcuityLink).noquote() << error;
        return std::nullopt;
    }

    // A negative count must not reach the size_t conversion below, where it would turn into an
    // enormous size.
    const int numberOfQuestions = qMax(0, resultsInfo.numberOfQuestions());
    QVariantList rows;
    for (const auto &participant : participants->participants()) {
        // Participants who never logged in appear neither in the request nor in the text rows,
        // which keeps the two lists in step.
        if (!participant->loggedIn())
            continue;
        // Made in the transport's memory and released with it, so the pointers in responses must
        // not be deleted by hand.
        ns1__studentResponseVO *response = soap_new_ns1__studentResponseVO(&transport);
        // Every question starts as "-", so that skipped ones keep their position. With 5 questions
        // and the given answers A, none, C, the list is "A", "-", "C", "-", "-" and the text
        // "A-C--".
        response->answers.assign(size_t(numberOfQuestions), std::string("-"));
        QString answerText(numberOfQuestions, QLatin1Char('-'));
        const QList<TGParticipantResponse> given = participant->responses();
        // Stops at the shorter of the two: responses beyond the number of questions are ignored,
        // and missing ones stay "-".
        for (int i = 0; i < given.size() && i < numberOfQuestions; ++i) {
            const QString givenAnswer = given.at(i).givenAnswer;
            if (givenAnswer.isEmpty())
                continue;
            response->answers[size_t(i)] = utf8(givenAnswer);
            answerText.replace(i, 1, givenAnswer);
        }
        response->queueKey = participant->acuityQueueKey();
        // The field is a pointer, so its string is also made in the transport's memory and lasts
        // as long as the response object.
        response->studentId = soap_new_std__string(&transport);
        *response->studentId = utf8(participant->participantID());
        response->testId = soap_new_std__string(&transport);
        *response->testId = utf8(resultsInfo.activityID());
        responses.push_back(response);

        // The same participant as a row of the text file. Remote 7 is written as "CLICKER7".
        QVariantMap row;
        row.insert(AcuityResultsFileManager::ClickerKey, QStringLiteral("CLICKER%1").arg(participant->remoteID()));
        row.insert(AcuityResultsFileManager::IDKey, participant->participantID());
        row.insert(AcuityResultsFileManager::ActivityNameKey, resultsInfo.activityName());
        row.insert(AcuityResultsFileManager::TestNumberKey, resultsInfo.testNumberString());
        row.insert(AcuityResultsFileManager::AnswersKey, answerText);
        rows.append(row);
    }
    return rows;
}

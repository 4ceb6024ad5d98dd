#pragma once

#include "AcuityLink/AcuityOutcomes.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

class AcuityOnlineService;
class ClickerServicePortBindingProxy;
class TGResultsInfo;
class ns1__studentResponseVO;

// Sends the host's results of an Acuity session to the service, through the client's
// transport, for the user logged in there. Each results file is first kept in the results
// store (and taken out of the host's store), then its responses are sent from the kept copy,
// its results text file is written and its upload recorded. A file that can't be kept is not
// sent, so no session end ever sends the same results twice; with nobody logged in nothing is
// sent or recorded. Nothing here tells the user: the caller shows the outcome.
class AcuityResultsUploader
{
public:
    explicit AcuityResultsUploader(AcuityOnlineService &client);

    // The host's results files whose name begins with "Acuity_" (letter case as written), in
    // the host's order.
    static QStringList acuityResultsFilePaths();
    // Uploads one results file. A path already inside the results store (a resubmission of a
    // kept copy) is sent from where it is.
    AcuityUploadOutcome uploadResultsFileAtPath(const QString &path);
    // Sends the responses of the results file: AcuityOnlineService::ResultsKey holds the rows for
    // the results text file (a QVariantList of QVariantMaps), SuccessKey whether the service took
    // them.
    QVariantMap uploadResults(const TGResultsInfo &resultsInfo);
    // The upload rows of the logged-in participants of the results file, in file order; appends
    // one response object per row to responses, made in the transport (released with the call's
    // data). Nothing when the results document can't be read.
    static std::optional<QVariantList> fillStudentResponsesFromResponseInfo(
        std::vector<ns1__studentResponseVO *> &responses, const TGResultsInfo &resultsInfo,
        ClickerServicePortBindingProxy &transport);

private:
    // The results store's copy of the host's file at path (made now, and the host's file taken
    // out of its store), or path itself when it is in the store already; null when no copy could
    // be made.
    static QString keepResultsFile(const QString &path);

    AcuityOnlineService &m_client;
};

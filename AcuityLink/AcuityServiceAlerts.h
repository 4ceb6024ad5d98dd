#pragma once

#include "AcuityLink/AcuityOutcomes.h"

#include <QString>

// The alerts the plug-in shows for what the service answered, through the modal layer. The
// panels call them for the outcomes of the operations they run.
namespace AcuityServiceAlerts {

inline const QString ConnectionFailedTitle = QStringLiteral("Connection Failed");
inline const QString ConnectionFailedMessage
    = QStringLiteral("There was a problem connecting to the server. Please verify the server address with your Acuity "
                     "administrator and try again.");
inline const QString ValidationFailedTitle = QStringLiteral("Validation Failed");
inline const QString ValidationFailedMessage = QStringLiteral(
    "The Acuity username and/or password is invalid. Please verify your username and password with your "
    "Acuity administrator and try again.");
inline const QString ErrorTitle = QStringLiteral("Error");
inline const QString NetworkProblemMessage
    = QStringLiteral("There is a problem connecting to the server. Please verify the network connection.");
inline const QString UploadSucceededTitle = QStringLiteral("Acuity Results Uploaded");
inline const QString UploadSucceededMessage = QStringLiteral(
    "Your file has been submitted for processing. Please log into Acuity to view and work on any errors related "
    "to this upload. Go to Tests / Scoring and Scan Processing / Scanned Results upload Status. Your reports will "
    "be ready for viewing in Acuity within 24 hours.");
inline const QString UploadFailedTitle = QStringLiteral("Acuity Results Updaload Failed!");
inline const QString UploadFailedMessage = QStringLiteral(
    "There was an error during the transmission of your file. You can resubmit this file through the 'Status' "
    "link in the blue shortcut bar.");

// The chooser's levels below the districts, each with its own message for an empty list.
enum class ChooserLevel { Schools, Classes, Subjects, Assessments, Assignments };
QString emptyListMessage(ChooserLevel level);

// "Connection Failed" or "Validation Failed"; nothing for a login that worked.
void showLoginAlert(AcuityLoginOutcome outcome);
// A list the service could not give (a transport error), or gave empty.
void showNetworkProblemAlert();
void showEmptyListAlert(ChooserLevel level);
// "Acuity Results Uploaded" or the critical "... Failed!"; nothing when nobody was logged in.
void showUploadResultsAlert(AcuityUploadOutcome outcome);

} // namespace AcuityServiceAlerts

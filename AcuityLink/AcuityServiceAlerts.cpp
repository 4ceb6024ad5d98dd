/*
 * Maps outcomes and chooser levels to fixed texts and shows them in one-button alerts through
 * TGModal. The functions keep no state and return nothing about the user's reaction, so a caller
 * passes on the outcome it received and carries on. Outcomes that need no message return silently,
 * which lets callers pass any outcome without testing it first.
 */
#include "AcuityLink/AcuityServiceAlerts.h"

#include "Platform/TGModal.h"

#include <QStringList>

namespace AcuityServiceAlerts {

namespace {

// The button list is shared by all the alerts here; with a single button there is no choice to
// read back.
const QStringList kOK = { QStringLiteral("OK") };

} // namespace

QString emptyListMessage(ChooserLevel level)
{
    // Without a default case, a compiler that warns about unhandled enum values can point here
    // when a level is added. A value outside the enum falls through to the null string at the end.
    switch (level) {
    case ChooserLevel::Schools:
        return QStringLiteral("There are no schools matching your selected criteria. Please contact your Acuity "
                              "representative to correct this condition before proceeding.");
    case ChooserLevel::Classes:
        return QStringLiteral("There are no classes matching your selected criteria. This condition must be "
                              "corrected in Acuity before proceeding.");
    case ChooserLevel::Subjects:
        return QStringLiteral("There are no subjects matching your selected criteria. This condition must be "
                              "corrected in Acuity before proceeding.");
    case ChooserLevel::Assessments:
        return QStringLiteral("There are no assessments matching your selected criteria. Please verify that the "
                              "requested assessments have been made in Acuity before proceeding.");
    case ChooserLevel::Assignments:
        return QStringLiteral("There are no assignments matching your selected criteria. Please verify that the "
                              "requested assignments have been made in Acuity before proceeding.");
    }
    return {};
}

void showLoginAlert(AcuityLoginOutcome outcome)
{
    switch (outcome) {
    case AcuityLoginOutcome::LoggedIn:
        return;
    // A missing address and a failed connection share one alert, because its text asks the user to
    // verify the server address in both cases.
    case AcuityLoginOutcome::NoServerAddress:
    case AcuityLoginOutcome::ConnectionFailed:
        TGModal::runAlert(ConnectionFailedTitle, ConnectionFailedMessage, kOK, TGModalAlertStyle::Informational);
        return;
    case AcuityLoginOutcome::CredentialsRefused:
        TGModal::runAlert(ValidationFailedTitle, ValidationFailedMessage, kOK, TGModalAlertStyle::Informational);
        return;
    }
}

void showNetworkProblemAlert()
{
    TGModal::runAlert(ErrorTitle, NetworkProblemMessage, kOK);
}

void showEmptyListAlert(ChooserLevel level)
{
    TGModal::runAlert(ErrorTitle, emptyListMessage(level), kOK);
}

void showUploadResultsAlert(AcuityUploadOutcome outcome)
{
    switch (outcome) {
    case AcuityUploadOutcome::NobodyLoggedIn:
        return;
    case AcuityUploadOutcome::Accepted:
        TGModal::runAlert(UploadSucceededTitle, UploadSucceededMessage, kOK, TGModalAlertStyle::Informational);
        return;
    // These three failures look the same to the user, so a caller that needs to tell them apart
    // must use the outcome itself.
    case AcuityUploadOutcome::SendFailed:
    case AcuityUploadOutcome::UnreadableResults:
    case AcuityUploadOutcome::NotKept:
        TGModal::runAlert(UploadFailedTitle, UploadFailedMessage, kOK, TGModalAlertStyle::Critical);
        return;
    }
}

} // namespace AcuityServiceAlerts

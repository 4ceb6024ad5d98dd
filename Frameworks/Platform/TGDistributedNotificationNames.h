#pragma once

#include <QString>

// The distributed notifications the suite's applications exchange, their user-info keys, and the
// bundle identifiers that serve as their objects. Shared by every application of the suite.

// Bundle identifiers, as their makers spell them (Scoreslip's in lower case).
inline const QString TGDraftboardBundleIdentifier = QStringLiteral("com.Tanager.Draftboard");
inline const QString TGArchivistBundleIdentifier = QStringLiteral("com.Tanager.Archivist");
inline const QString TGScoreslipBundleIdentifier = QStringLiteral("com.tanager.Scoreslip");
inline const QString TGRosterHubBundleIdentifier = QStringLiteral("com.Tanager.RosterHub");
inline const QString TGKeystoneBundleIdentifier = QStringLiteral("com.Tanager.Keystone");

// An application has started; object: its bundle identifier.
inline const QString TGFinishedInitializingNotification = QStringLiteral("finished initializing");

// Archivist asks Draftboard to open an activity; object: Archivist's bundle identifier.
inline const QString TGOpenActivityNotification = QStringLiteral("open activity");
inline const QString TGOpenActivityActivityIDKey = QStringLiteral("activityID");
inline const QString TGOpenActivityGroupIDKey = QStringLiteral("groupID");
inline const QString TGOpenActivityPresentKey = QStringLiteral("present");
inline const QString TGOpenActivityStartInGlassModeKey = QStringLiteral("startInGlassMode");
inline const QString TGOpenActivitySetFocusToFirstQuestionKey = QStringLiteral("setFocusToFirstQuestion");
inline const QString TGOpenActivityCaptureScreenKey = QStringLiteral("captureScreen");

// Archivist hands answer keys to Scoreslip.
inline const QString TGAnswerKeyActivitiesNotification = QStringLiteral("answer key activities");
inline const QString TGAnswerKeyActivitiesPathsKey = QStringLiteral("paths");
inline const QString TGAnswerKeyActivitiesOptionKey = QStringLiteral("option");

// Requests to Archivist about its library.
inline const QString TGArchivistAppRequestNotification = QStringLiteral("TGArchivistAppRequestNotification");
inline const QString TGArchivistAppRequestKey = QStringLiteral("TGArchivistAppRequestKey");
inline const QString TGActivityNodeIDKey = QStringLiteral("TGActivityNodeIDKey");
inline const QString TGActivityNodeNameKey = QStringLiteral("TGActivityNodeNameKey");
inline const QString TGAddActivityNodeRequest = QStringLiteral("TGAddActivityNode");
inline const QString TGRenameActivityRequest = QStringLiteral("TGRenameActivity");
inline const QString TGDeleteActivityRequest = QStringLiteral("TGDeleteActivity");

inline const QString TGEnterGlassModeNotification = QStringLiteral("TGEnterGlassModeNotification");
inline const QString TGShowParticipantWizard = QStringLiteral("TGShowParticipantWizard");
inline const QString TGShowGroupManager = QStringLiteral("TGShowGroupManager");
inline const QString TGRelaySettingsChanged = QStringLiteral("TGRelaySettingsChanged");
inline const QString TGSessionEndedNotification = QStringLiteral("SessionEnded");
inline const QString TGUserDidSaveParticipantListNotification = QStringLiteral("UserDidSaveParticipantList");
inline const QString TGGroupManagerClosingNotification = QStringLiteral("Group Manager Closing");

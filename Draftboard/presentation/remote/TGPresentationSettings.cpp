/*
 * Stores the presentation settings as one dictionary in the user defaults and rebuilds them from
 * it. Both directions share the key constants and the integer form of the enums, so a field added
 * to one needs its counterpart in the other.
 */
#include "Draftboard/presentation/remote/TGPresentationSettings.h"

#include "Platform/TGUserDefaults.h"

namespace {

const QString kPresentationTypeKey = QStringLiteral("presentationType");
const QString kRandomizeKey = QStringLiteral("randomizeQuestionOrder");
const QString kResultsTypeKey = QStringLiteral("resultsType");
const QString kSessionSettingsKey = QStringLiteral("sessionSettings");
const QString kNotUsingRemotesKey = QStringLiteral("notUsingTanagerRemotes");
const QString kTVREnabledKey = QStringLiteral("TVREnabled");
const QString kCollaborationKey = QStringLiteral("collaborationEnabled");

TGPresentationSettings::PresentationType presentationTypeFromValue(int value)
{
    // Numbers without an enumerator, such as 1, become teacher led, so a stored value can't
    // produce a type outside the enum.
    switch (value) {
    case TGPresentationSettings::SelfPacedPresentation:
        return TGPresentationSettings::SelfPacedPresentation;
    case TGPresentationSettings::GlassModePresentation:
        return TGPresentationSettings::GlassModePresentation;
    default:
        return TGPresentationSettings::TeacherLedPresentation;
    }
}

} // namespace

TGPresentationSettings TGPresentationSettings::fromDefaults()
{
    TGPresentationSettings settings;
    const QVariantMap stored = TGUserDefaults::standardUserDefaults().dictionaryForKey(DefaultsKey);
    if (stored.isEmpty())
        return settings;
    settings.m_presentationType = presentationTypeFromValue(stored.value(kPresentationTypeKey).toInt());
    // A missing key gives an invalid QVariant, which reads as false, the same as the member's
    // initial value.
    settings.m_randomizeQuestionOrder = stored.value(kRandomizeKey).toBool();
    // This key needs its own fallback: a missing one would otherwise read as 0, which is
    // NoResults, while the default is to save. Other nonzero numbers count as SavedResults.
    settings.m_resultsType = stored.value(kResultsTypeKey, int(SavedResults)).toInt() != 0 ? SavedResults : NoResults;
    settings.m_sessionSettings = stored.value(kSessionSettingsKey).toMap();
    settings.m_notUsingTanagerRemotes = stored.value(kNotUsingRemotesKey).toBool();
    settings.m_TVREnabled = stored.value(kTVREnabledKey).toBool();
    settings.m_collaborationEnabled = stored.value(kCollaborationKey).toBool();
    return settings;
}

// After a round trip the game settings are null and the toolbar flag is false, so settings that
// carried either no longer compare equal.
void TGPresentationSettings::writeToDefaults() const
{
    // The game settings belong to the activity and the toolbar flag to one presentation: neither
    // is a default.
    const QVariantMap stored { { kPresentationTypeKey, int(m_presentationType) },
        { kRandomizeKey, m_randomizeQuestionOrder }, { kResultsTypeKey, int(m_resultsType) },
        { kSessionSettingsKey, m_sessionSettings }, { kNotUsingRemotesKey, m_notUsingTanagerRemotes },
        { kTVREnabledKey, m_TVREnabled }, { kCollaborationKey, m_collaborationEnabled } };
    TGUserDefaults &defaults = TGUserDefaults::standardUserDefaults();
    defaults.setObjectForKey(stored, DefaultsKey);
    defaults.synchronize();
}

#pragma once

#include <QString>
#include <QVariantMap>

// The settings of a presentation as the teacher chose them in the presentation set-up; the
// set-up keeps the last choice in the user defaults ("PresentationSettings"), from which every
// presentation starts.
class TGPresentationSettings
{
public:
    // How the class works through the activity.
    enum PresentationType : int {
        TeacherLedPresentation = 0,
        // Students answer at their own pace; the editor gets out of the way meanwhile.
        SelfPacedPresentation = 2,
        // A presentation over a glass-mode session.
        GlassModePresentation = 3,
    };
    // Whether results are kept for the session.
    enum ResultsType : int { NoResults = 0, SavedResults = 1 };

    inline static const QString DefaultsKey = QStringLiteral("PresentationSettings");

    // The settings last chosen, or the defaults: teacher led, in order, results saved, remotes used.
    static TGPresentationSettings fromDefaults();
    // Keeps these as the next presentation's settings.
    void writeToDefaults() const;

    PresentationType presentationType() const { return m_presentationType; }
    void setPresentationType(PresentationType type) { m_presentationType = type; }
    bool randomizeQuestionOrder() const { return m_randomizeQuestionOrder; }
    void setRandomizeQuestionOrder(bool randomize) { m_randomizeQuestionOrder = randomize; }
    ResultsType resultsType() const { return m_resultsType; }
    void setResultsType(ResultsType type) { m_resultsType = type; }
    // The session's own settings, handed back to the editor when the session begins.
    QVariantMap sessionSettings() const { return m_sessionSettings; }
    void setSessionSettings(const QVariantMap &settings) { m_sessionSettings = settings; }
    bool notUsingTanagerRemotes() const { return m_notUsingTanagerRemotes; }
    void setNotUsingTanagerRemotes(bool notUsing) { m_notUsingTanagerRemotes = notUsing; }
    bool isTVREnabled() const { return m_TVREnabled; }
    void setTVREnabled(bool enabled) { m_TVREnabled = enabled; }
    bool isCollaborationEnabled() const { return m_collaborationEnabled; }
    void setCollaborationEnabled(bool enabled) { m_collaborationEnabled = enabled; }
    // The game settings of the activity; null without them.
    QString riddlewoodSettingsXML() const { return m_riddlewoodSettingsXML; }
    void setRiddlewoodSettingsXML(const QString &xml) { m_riddlewoodSettingsXML = xml; }
    bool showTanagerToolbar() const { return m_showTanagerToolbar; }
    void setShowTanagerToolbar(bool show) { m_showTanagerToolbar = show; }

    bool operator==(const TGPresentationSettings &other) const = default;

private:
    PresentationType m_presentationType = TeacherLedPresentation;
    bool m_randomizeQuestionOrder = false;
    ResultsType m_resultsType = SavedResults;
    QVariantMap m_sessionSettings;
    bool m_notUsingTanagerRemotes = false;
    bool m_TVREnabled = false;
    bool m_collaborationEnabled = false;
    QString m_riddlewoodSettingsXML;
    bool m_showTanagerToolbar = false;
};

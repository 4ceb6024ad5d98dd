#pragma once

#include "Platform/TGDistributedNotificationCenter.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtGlobal>

#include <optional>

class ActivityTree;
class TGActivityNode;
class TGWorkspace;

// Opens library entries in the suite's applications: activities in Draftboard (to edit, present,
// or start in glass mode), answer keys in Scoreslip, documents with the desktop. An application
// that is not running is launched by bundle identifier and gets its request when it announces
// "finished initializing"; one that runs gets it at once.
class ActivityLauncher : public QObject
{
    Q_OBJECT

public:
    enum class Presentation { Edit, Present };
    enum class GlassMode { Off, On };
    // What Scoreslip is asked to do with the answer keys (the message's "option").
    enum class ScoreslipOption : int { None = 0, Open = 1, Present = 2 };

    // A request waiting for Draftboard; what the user chose is kept when asked, so that a later
    // change of the selection can't redirect it.
    struct DraftboardRequest
    {
        QString activityID;
        std::optional<quint32> groupID; // the question to focus; the first question when absent
        bool present = false;
        bool startInGlassMode = false;
    };

    ActivityLauncher(TGWorkspace &workspace, TGDistributedNotificationCenter &center, QObject *parent = nullptr);
    ~ActivityLauncher() override;

    void nodeWasDoubleClickedInTree(ActivityTree *tree);
    void launchApplicationForActivityNode(TGActivityNode *node, Presentation presentation);
    void launchDraftboardForActivityNode(TGActivityNode *node, Presentation presentation, GlassMode glassMode);
    void launchScoreslipForSelectedActivity();
    void sendSelectedActivityToScoreslipApp();
    // A double click in the preview grid: the activity in focus with that question.
    void activateThumbnailGroup(const QString &activityID, quint32 questionID);
    void anApplicationDidFinishInitializing(const TGDistributedNotification &notification);
    void sendActivityAndQuestionToDraftboard();

    // The applications menu: a new entry, then its application. Nothing when the prompt is cancelled.
    void createAnswerKeyAndLaunch();
    void createKeystoneFileAndLaunch();
    void createDraftboardFileAndLaunch();
    void createDraftboardFileAndLaunchInGlassMode(GlassMode glassMode);

    const std::optional<DraftboardRequest> &activityAndQuestionUserInfo() const
    {
        return m_activityAndQuestionUserInfo;
    }
    ScoreslipOption scoreslipOpenOption() const { return m_scoreslipOpenOption; }
    // How long a launched Draftboard may take to announce itself before the request is dropped.
    void setLaunchTimeout(int milliseconds) { m_launchTimeout.setInterval(milliseconds); }

    static QStringList answerKeyPathsForActivities(const QList<TGActivityNode *> &nodes);

Q_SIGNALS:
    // "open activity" went out (tests and timing).
    void activityWasSentToDraftboard(const QVariantMap &userInfo);

private:
    void sendOrLaunchDraftboard();
    void draftboardDidNotFinishInitializing();

    TGWorkspace &m_workspace;
    TGDistributedNotificationCenter &m_center;
    std::optional<DraftboardRequest> m_activityAndQuestionUserInfo;
    ScoreslipOption m_scoreslipOpenOption = ScoreslipOption::None;
    TGDistributedNotificationCenter::Token m_finishedInitializingObserver = 0;
    QTimer m_launchTimeout;
};

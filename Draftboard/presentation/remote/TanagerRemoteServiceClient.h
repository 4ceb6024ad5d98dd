#pragma once

#include "Draftboard/presentation/remote/TGPresentationSettings.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>

#include <memory>

class TGAnswer;
class TGPosedQuestion;
class TGPresentation;

// A question a student or the teacher's remote asks for on the spot.
struct TGSpontaneousQuestion
{
    int questionType = 0;
    std::shared_ptr<const TGAnswer> answer;
    QString questionText;
};

// Whether the teacher cancelled a session that did not begin.
enum class SessionCancellation { NotCancelled, Cancelled };

// What the remote service tells its client's delegate, always on the main thread.
class TanagerRemoteServiceClientDelegate
{
public:
    virtual ~TanagerRemoteServiceClientDelegate() = default;

    // 0: the set-up was accepted; anything else: cancelled.
    virtual void presentationSetupDidCloseWithResult(int result) = 0;
    virtual void sessionBeganSuccessfullyWasCancelled(bool success, SessionCancellation cancelled) = 0;
    virtual void remoteServiceSessionInfoDidChange(const QVariantMap &info) = 0;
    virtual void remoteServiceSessionDidEnd() = 0;
    // true lets the service handle the command itself.
    virtual bool remoteServiceShouldHandleInstructorRemoteCommand(const QString &command) = 0;
    virtual void remoteServiceClientPoseNewSpontaneousQuestion(const TGSpontaneousQuestion &question) = 0;
    virtual void remoteServiceClientReposeCurrentQuestion() = 0;
    virtual void remoteServiceDidAddSecondsToTimer(int seconds) = 0;
    virtual void remoteServiceClientStopQuestion() = 0;
    virtual void remoteServiceQuestionTimerDidExpire() = 0;
    virtual void remoteServiceDidStartPosing() = 0;
    virtual void remoteServiceDidStopPosing() = 0;
    virtual void remoteServiceClientGotoPreviousQuestion() = 0;
    virtual void remoteServiceClientGotoNextQuestion() = 0;
    virtual void remoteServiceClientGotoPreviousSlide() = 0;
    virtual void remoteServiceClientGotoNextSlide() = 0;
    virtual void remoteServiceClientGotoNextItem() = 0;
    // 1-based.
    virtual void remoteServiceClientGotoQuestionNumber(int number) = 0;
    virtual void remoteServiceDidFinishGame() = 0;
    virtual bool remoteServiceClientIsInPresentation() = 0;
    virtual QImage remoteServiceClientCurrentSlideImageWithWidth(int width) = 0;
};

// The editor's client of the remote service that runs a class session with handheld remotes:
// client status, the presentation set-up, the session, posing and the response displays. One
// per editor, used on the main thread only.
class TanagerRemoteServiceClient
{
public:
    // The only status that lets a presentation start.
    static constexpr int ClientStatusGranted = 2;
    // What the editor asks the set-up to offer.
    static constexpr int PresentationSetupConfiguration = 32;

    virtual ~TanagerRemoteServiceClient() = default;

    // Not owned.
    void setDelegate(TanagerRemoteServiceClientDelegate *delegate) { m_delegate = delegate; }
    TanagerRemoteServiceClientDelegate *delegate() const { return m_delegate; }

    virtual int applyForClientStatusWithRemoteServiceInExclusiveMode(bool exclusiveMode) = 0;
    // Answered by presentationSetupDidCloseWithResult.
    virtual void showPresentationSetupFullScreen(bool fullScreen, int presentationType, int configuration,
        const TGPresentationSettings &settings, const QList<quint32> &testNumbers)
        = 0;
    virtual void addPresentation(std::unique_ptr<TGPresentation> presentation) = 0;
    // Answered by sessionBeganSuccessfullyWasCancelled.
    virtual void startPresentationWithPresentationSettings(const TGPresentationSettings &settings) = 0;
    virtual bool isSessionInProgress() const = 0;
    virtual bool isGame() const = 0;
    // The settings chosen in the set-up.
    virtual TGPresentationSettings presentationSettings() const = 0;
    int presentationType() const { return presentationSettings().presentationType(); }
    virtual void setSpontaneousQuestionAction(bool enabled) = 0;
    virtual void endSessionKeepAlive(bool keepAlive) = 0;
    virtual void dispenseWithRemoteService() = 0;

    // The presentation's questions.
    virtual TGPosedQuestion *posedQuestionWithID(quint32 questionID) const = 0;
    virtual void addQuestionAtIndex(std::unique_ptr<TGPosedQuestion> question, int index) = 0;
    virtual void updatePosedQuestion(std::unique_ptr<TGPosedQuestion> question) = 0;
    // Open a question for answers (counting it as posed); suspendRemoteInput closes it.
    virtual void poseQuestionWithID(quint32 questionID) = 0;
    virtual void reposeQuestionWithID(quint32 questionID) = 0;
    virtual void suspendRemoteInput() = 0;

    // Navigation in randomised order: the number of the question now presented, -1 past either end.
    virtual bool requestPresentNextQuestion() = 0;
    virtual int presentNextQuestion() = 0;
    virtual int presentPreviousQuestion() = 0;
    virtual bool isFirstQuestion() const = 0;

    // Response displays.
    virtual void updateTVRImageWithAnswerSlideAtIndex(int slideIndex) = 0;
    virtual bool answerGridIsVisible() const = 0;
    virtual void showAnswerResponseGrid() = 0;
    virtual void resetPresentationUI() = 0;
    virtual void toggleResponseGraph() = 0;
    virtual void hideResponseGraph() = 0;
    virtual void hideTanagerPresentationToolbar() = 0;

private:
    TanagerRemoteServiceClientDelegate *m_delegate = nullptr;
};

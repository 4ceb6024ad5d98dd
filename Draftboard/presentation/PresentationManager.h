#pragma once

#include "Draftboard/presentation/RemoteSessionController.h"
#include "Platform/TGNotificationCenter.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

class LocalQuestion;
class TGPosedQuestion;
class TGPresentation;

// Posted by the answer classes when a question's answer was edited.
inline const QString TGAnswerDidChangeNotification = QStringLiteral("TGAnswerDidChangeNotification");

// Whether a change of posing goes to the remote service too, or only to the editor's state and
// controls (the service has posed or stopped by itself).
enum class PosingUpdate { ServiceAndUI, UIOnly };

// One presentation of the activity being edited. It turns the questions into the service's posed
// questions and keeps them current while the teacher edits, decides when the focused question is
// open for answers, moves through questions and slides, plays the slide's media, asks at the end
// whether to review or finish, turns presenter-remote keys into movie and posing commands, and
// takes the editor out of presentation mode at the end.
class PresentationManager : public QObject,
                            public RemoteSessionBeganDelegate,
                            public RemoteSessionInfoDelegate,
                            public RemoteSessionCommandDelegate,
                            public RemoteSessionTimerDelegate
{
    Q_OBJECT

public:
    // The size of a question's image as the service shows it.
    static constexpr int QuestionImageWidth = 512;
    static constexpr int QuestionImageHeight = 384;
    // The question type that is posed again every time it gets focus.
    static constexpr int AttendanceQuestionType = 34;
    // How long after the last question's timer the end-of-list prompt waits, in milliseconds.
    static constexpr int PromptAfterTimerDelay = 2000;

    PresentationManager();
    ~PresentationManager() override;

    // Not owned.
    void setDelegate(PresentationManagerDelegate *delegate) { m_delegate = delegate; }
    PresentationManagerDelegate *delegate() const { return m_delegate; }
    bool isPosing() const { return m_isPosing; }
    void setIsPosing(bool isPosing);
    void setIsPosingUpdateUIOnly(bool isPosing, PosingUpdate update);
    bool presentingWithRemotes() const { return m_presentingWithRemotes; }
    void setPresentingWithRemotes(bool withRemotes) { m_presentingWithRemotes = withRemotes; }
    QVariantMap presentationConfiguration() const;
    // Inside exitPresentation: the controller must not free this manager yet.
    bool isExiting() const { return m_exiting; }

    // Starting.
    void present();
    void requestedSessionBeganSuccessfully() override;
    void continueToPresentation();

    // The service's model of the activity.
    std::unique_ptr<TGPresentation> createPresentation();
    QImage questionImageForQuestion(LocalQuestion *question);
    std::unique_ptr<TGPosedQuestion> newPosedQuestionForQuestion(LocalQuestion *question);
    void insertPosedQuestionForQuestion(LocalQuestion *question);
    void updatePosedQuestionForQuestion(LocalQuestion *question);
    void updatePresentationThumbnailForSlideInFocus();

    // Notification handlers.
    void questionWasSetToFocus(const TGNotification &notification);
    void questionLostFocus(const TGNotification &notification);
    void questionPropertiesDidChange(const TGNotification &notification);
    void answerDidChange(const TGNotification &notification);

    // Navigation (PresentationNavigation.cpp).
    void presentPreviousQuestion();
    void presentNextQuestion();
    void presentPreviousSlide();
    void presentNextSlideAndGotoNextQuestionIfAtEnd(bool goOn);
    void presentQuestionAtIndex(int index);
    void presentQuestionNumber(int number);
    void presentNextUnposedQuestion();
    void executeInstructorPoseCommand();

    // The end (PresentationNavigation.cpp).
    bool promptToRestartFinishedPresentation();
    bool promptToRestartFinishedGlassModeGame();
    void questionTimerDidExpire() override;
    void exitPresentation();
    void presentationDidEnd();
    void cleanup();

    // Media.
    void startMedia();
    void stopMedia();
    void playFlashObjects();

    // From the remote session.
    void sessionInfoDidUpdate(const QVariantMap &info) override;
    bool presenterRemoteSentCommand(const QString &command) override;
    void showAnswerResponseGrid();

    // The presenter remote's "8" shift is shared by every presentation of the run.
    static bool presenterRemoteShiftIsPending();
    static void resetPresenterRemoteShift();

private:
    TanagerRemoteServiceClient &client() const;
    RemoteSessionController &remoteSession() const;
    void observe(const QString &name, const void *sender, void (PresentationManager::*handler)(const TGNotification &));
    void stopObservingQuestionFocus();
    // "Review" (true) or "Finish Presentation" (false) at the end of the list.
    bool askToReviewOrFinish();

    PresentationManagerDelegate *m_delegate = nullptr;
    bool m_isPosing = false;
    bool m_presentingWithRemotes = true;
    bool m_exiting = false;
    QList<TGNotificationCenter::Token> m_observerTokens;
    TGNotificationCenter::Token m_lostFocusToken = 0;
};

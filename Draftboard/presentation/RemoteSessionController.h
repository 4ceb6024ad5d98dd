#pragma once

#include "Draftboard/presentation/remote/TGPresentationSettings.h"
#include "Draftboard/presentation/remote/TanagerRemoteServiceClient.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class PresentationManager;

// The optional callbacks of the remote-session controller's delegate, one interface each.
class RemoteSessionBeganDelegate
{
public:
    virtual ~RemoteSessionBeganDelegate() = default;
    virtual void requestedSessionBeganSuccessfully() = 0;
};
class RemoteSessionInfoDelegate
{
public:
    virtual ~RemoteSessionInfoDelegate() = default;
    virtual void sessionInfoDidUpdate(const QVariantMap &info) = 0;
};
class RemoteSessionCommandDelegate
{
public:
    virtual ~RemoteSessionCommandDelegate() = default;
    // true lets the remote service handle the command itself.
    virtual bool presenterRemoteSentCommand(const QString &command) = 0;
};
class RemoteSessionTimerDelegate
{
public:
    virtual ~RemoteSessionTimerDelegate() = default;
    virtual void questionTimerDidExpire() = 0;
};

// What a presentation manager tells its delegate at the end of exitPresentation.
class PresentationManagerDelegate
{
public:
    virtual ~PresentationManagerDelegate() = default;
    virtual void presentationHasConcluded() = 0;
};

// The editor's one link to the remote service that runs a class session with handheld remotes.
// It owns the service's client for the life of the editor and the presentation being given,
// opens the set-up, begins and ends presentations, turns posing on and off, and carries out or
// hands on every callback of the client.
class RemoteSessionController : public QObject,
                                public TanagerRemoteServiceClientDelegate,
                                public PresentationManagerDelegate
{
    Q_OBJECT

public:
    // The requests for a presentation (any value other than 2 and 3 is a request to present now).
    enum PresentationKind : int {
        PresentationWithoutSetupKind = 1,
        PresentationWithSetupKind = 2,
        GlassModePresentationKind = 3,
    };
    using ClientFactory = std::function<std::unique_ptr<TanagerRemoteServiceClient>()>;

    static RemoteSessionController &sharedInstance();
    static bool hasSharedInstance();
    // Ends the controller (tests, shut-down); the next sharedInstance() makes a new one.
    static void resetSharedInstance();
    // What makes the client of the next controller; an empty factory goes back to this machine's
    // own service.
    static void setRemoteServiceClientFactory(ClientFactory factory);

    ~RemoteSessionController() override;

    // Not owned; the four flags record which callbacks it takes.
    void setDelegate(void *delegate, RemoteSessionBeganDelegate *began, RemoteSessionInfoDelegate *info,
        RemoteSessionCommandDelegate *command, RemoteSessionTimerDelegate *timer);
    template <class Delegate> void setDelegate(Delegate *delegate)
    {
        setDelegate(delegate, dynamic_cast<RemoteSessionBeganDelegate *>(delegate),
            dynamic_cast<RemoteSessionInfoDelegate *>(delegate), dynamic_cast<RemoteSessionCommandDelegate *>(delegate),
            dynamic_cast<RemoteSessionTimerDelegate *>(delegate));
    }
    void clearDelegate() { setDelegate(nullptr, nullptr, nullptr, nullptr, nullptr); }
    const void *delegate() const { return m_delegate; }

    TanagerRemoteServiceClient &remoteServiceClient() { return *m_remoteServiceClient; }
    PresentationManager *presentation() const { return m_presentation.get(); }
    bool isInPresentation() const { return m_presentation != nullptr; }
    bool closeAppWhenFinished() const { return m_closeAppWhenFinished; }
    void setCloseAppWhenFinished(bool closeAppWhenFinished) { m_closeAppWhenFinished = closeAppWhenFinished; }
    bool presentationNeedsToStartForPosing() const { return m_presentationNeedsToStartForPosing; }
    void setPresentationNeedsToStartForPosing(bool needsToStart) { m_presentationNeedsToStartForPosing = needsToStart; }
    bool userShowedPresentationSetup() const { return m_userShowedPresentationSetup; }
    bool requestedEndSession() const { return m_requestedEndSession; }
    QVariantMap presentationConfiguration() const { return m_presentationConfiguration; }
    void setPresentationConfiguration(const QVariantMap &configuration) { m_presentationConfiguration = configuration; }
    // None before the first session began.
    std::optional<TGPresentationSettings> presentationSettings() const { return m_presentationSettings; }
    void setPresentationSettings(const std::optional<TGPresentationSettings> &settings)
    {
        m_presentationSettings = settings;
    }
    // Follows the settings of the last session that began; false before the first.
    bool notUsingTanagerRemotes() const;

    // Presentations.
    void beginPresentation(PresentationKind kind);
    bool initPresentation();
    void showPresentationSetup(PresentationKind kind);
    void showPresentationSetupIsUserAction(PresentationKind kind, bool isUserAction);
    void endPresentation();
    void stopPresentation();
    void beginNewPresentationImmediately();
    void sendRequestToEndSession();
    void dispenseWithRemoteService();
    void presentationHasConcluded() override;

    // Posing and the response displays.
    bool isPosing() const;
    void stopPosing();
    void resumePosing();
    void stopPosingByUpdatingUIOnly(bool uiOnly);
    void resumePosingByUpdatingUIOnly(bool uiOnly);
    void toggleIsPosing();
    void suspendRemotes();
    void toggleResponseGraph();
    void hideResponseGraph();

    // The client's callbacks.
    void presentationSetupDidCloseWithResult(int result) override;
    void sessionBeganSuccessfullyWasCancelled(bool success, SessionCancellation cancelled) override;
    void remoteServiceSessionInfoDidChange(const QVariantMap &info) override;
    void remoteServiceSessionDidEnd() override;
    bool remoteServiceShouldHandleInstructorRemoteCommand(const QString &command) override;
    void remoteServiceClientPoseNewSpontaneousQuestion(const TGSpontaneousQuestion &question) override;
    void remoteServiceClientReposeCurrentQuestion() override;
    void remoteServiceDidAddSecondsToTimer(int seconds) override;
    void remoteServiceClientStopQuestion() override;
    void remoteServiceQuestionTimerDidExpire() override;
    void remoteServiceDidStartPosing() override;
    void remoteServiceDidStopPosing() override;
    void remoteServiceClientGotoPreviousQuestion() override;
    void remoteServiceClientGotoNextQuestion() override;
    void remoteServiceClientGotoPreviousSlide() override;
    void remoteServiceClientGotoNextSlide() override;
    void remoteServiceClientGotoNextItem() override;
    void remoteServiceClientGotoQuestionNumber(int number) override;
    void remoteServiceDidFinishGame() override;
    bool remoteServiceClientIsInPresentation() override { return isInPresentation(); }
    QImage remoteServiceClientCurrentSlideImageWithWidth(int width) override;

private:
    RemoteSessionController();
    // A presentation that has ended lives on until the call that ended it has returned.
    void retirePresentation();

    void *m_delegate = nullptr;
    RemoteSessionBeganDelegate *m_sessionBeganDelegate = nullptr;
    RemoteSessionInfoDelegate *m_sessionInfoDelegate = nullptr;
    RemoteSessionCommandDelegate *m_commandDelegate = nullptr;
    RemoteSessionTimerDelegate *m_timerDelegate = nullptr;
    std::unique_ptr<TanagerRemoteServiceClient> m_remoteServiceClient;
    std::unique_ptr<PresentationManager> m_presentation;
    std::unique_ptr<PresentationManager> m_retiredPresentation;
    QVariantMap m_presentationConfiguration;
    std::optional<TGPresentationSettings> m_presentationSettings;
    bool m_closeAppWhenFinished = false;
    bool m_userShowedPresentationSetup = false;
    bool m_presentationNeedsToStartForPosing = false;
    bool m_requestedEndSession = false;
};

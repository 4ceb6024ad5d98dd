#pragma once

#include <memory>

class PresentationManager;

// The presentation framework's client of the remote service that runs the students' remotes.
// There is no remote service on this system yet: client status is never granted.
class TanagerRemoteServiceClient
{
public:
    static constexpr int ClientStatusGranted = 2;

    int applyForClientStatusWithRemoteServiceInExclusiveMode(bool exclusiveMode);
    void hideTanagerPresentationToolbar();

    // The kind of the presentation its settings describe (3: glass mode); 0 without one.
    int presentationType() const { return m_presentationType; }

    // Tests: the status the next applications receive, and the presentation's kind.
    void setClientStatusForTesting(int status) { m_clientStatus = status; }
    void setPresentationTypeForTesting(int presentationType) { m_presentationType = presentationType; }

private:
    int m_clientStatus = 0;
    int m_presentationType = 0;
};

// The editor's one remote-session controller. Presentations are not built yet: this keeps the
// flags the editor sets and records each request in the stand-in journal; no presentation starts.
class RemoteSessionController
{
public:
    // The kinds of presentation the editor asks for.
    enum PresentationKind : int {
        PresentationWithoutSetupKind = 1,
        PresentationWithSetupKind = 2,
        GlassModePresentationKind = 3,
    };

    static RemoteSessionController &sharedInstance();
    // Tests: forget every flag and any presentation.
    static void resetSharedInstance();

    RemoteSessionController();
    ~RemoteSessionController();

    bool isInPresentation() const { return m_presentation != nullptr; }
    PresentationManager *presentation() const { return m_presentation.get(); }
    bool closeAppWhenFinished() const { return m_closeAppWhenFinished; }
    void setCloseAppWhenFinished(bool closeAppWhenFinished);
    TanagerRemoteServiceClient &remoteServiceClient() { return m_remoteServiceClient; }
    void beginPresentation(PresentationKind kind);
    void showPresentationSetupIsUserAction(PresentationKind kind, bool isUserAction);
    void endPresentation();
    void toggleIsPosing();
    bool isPosing() const { return m_isPosing; }
    void stopPosing();
    bool presentationNeedsToStartForPosing() const { return m_presentationNeedsToStartForPosing; }
    void setPresentationNeedsToStartForPosing(bool needsToStart);

    // The presentation reports its end.
    void presentationDidConclude();
    // Tests: a presentation as if one had started.
    void startPresentationForTesting();

private:
    std::unique_ptr<PresentationManager> m_presentation;
    TanagerRemoteServiceClient m_remoteServiceClient;
    bool m_closeAppWhenFinished = false;
    bool m_isPosing = false;
    bool m_presentationNeedsToStartForPosing = false;
};

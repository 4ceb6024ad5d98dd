#include "Draftboard/presentation/RemoteSessionController.h"

#include "Draftboard/StandInJournal.h"
#include "Draftboard/presentation/PresentationManager.h"

namespace {

std::unique_ptr<RemoteSessionController> &sharedController()
{
    static std::unique_ptr<RemoteSessionController> controller;
    return controller;
}

} // namespace

int TanagerRemoteServiceClient::applyForClientStatusWithRemoteServiceInExclusiveMode(bool exclusiveMode)
{
    StandInJournal::record(
        QStringLiteral("TanagerRemoteServiceClient::applyForClientStatusWithRemoteServiceInExclusiveMode %1")
            .arg(int(exclusiveMode)));
    return m_clientStatus;
}

void TanagerRemoteServiceClient::hideTanagerPresentationToolbar()
{
    StandInJournal::record(QStringLiteral("TanagerRemoteServiceClient::hideTanagerPresentationToolbar"));
}

RemoteSessionController &RemoteSessionController::sharedInstance()
{
    if (!sharedController())
        sharedController() = std::make_unique<RemoteSessionController>();
    return *sharedController();
}

void RemoteSessionController::resetSharedInstance()
{
    sharedController().reset();
}

RemoteSessionController::RemoteSessionController() = default;
RemoteSessionController::~RemoteSessionController() = default;

void RemoteSessionController::setCloseAppWhenFinished(bool closeAppWhenFinished)
{
    StandInJournal::record(
        QStringLiteral("RemoteSessionController::setCloseAppWhenFinished %1").arg(int(closeAppWhenFinished)));
    m_closeAppWhenFinished = closeAppWhenFinished;
}

void RemoteSessionController::beginPresentation(PresentationKind kind)
{
    StandInJournal::record(QStringLiteral("RemoteSessionController::beginPresentation %1").arg(int(kind)));
}

void RemoteSessionController::showPresentationSetupIsUserAction(PresentationKind kind, bool isUserAction)
{
    StandInJournal::record(QStringLiteral("RemoteSessionController::showPresentationSetupIsUserAction %1 %2")
                               .arg(int(kind))
                               .arg(int(isUserAction)));
}

void RemoteSessionController::endPresentation()
{
    StandInJournal::record(QStringLiteral("RemoteSessionController::endPresentation"));
    if (!m_presentation)
        return;
    const bool closeAppWhenFinished = m_closeAppWhenFinished;
    m_closeAppWhenFinished = false;
    m_presentation->exitPresentation();
    m_closeAppWhenFinished = closeAppWhenFinished;
}

void RemoteSessionController::toggleIsPosing()
{
    if (m_presentation)
        m_isPosing = !m_isPosing;
}

void RemoteSessionController::stopPosing()
{
    m_isPosing = false;
}

void RemoteSessionController::setPresentationNeedsToStartForPosing(bool needsToStart)
{
    StandInJournal::record(
        QStringLiteral("RemoteSessionController::setPresentationNeedsToStartForPosing %1").arg(int(needsToStart)));
    m_presentationNeedsToStartForPosing = needsToStart;
}

void RemoteSessionController::presentationDidConclude()
{
    m_isPosing = false;
    m_presentation.reset();
}

void RemoteSessionController::startPresentationForTesting()
{
    m_presentation = std::make_unique<PresentationManager>();
}

#include "Draftboard/presentation/PresentationManager.h"

#include "Draftboard/StandInJournal.h"
#include "Draftboard/presentation/RemoteSessionController.h"

void PresentationManager::exitPresentation()
{
    StandInJournal::record(QStringLiteral("PresentationManager::exitPresentation"));
    // Last: the controller drops this presentation.
    RemoteSessionController::sharedInstance().presentationDidConclude();
}

void PresentationManager::updatePresentationThumbnailForSlideInFocus()
{
    StandInJournal::record(QStringLiteral("PresentationManager::updatePresentationThumbnailForSlideInFocus"));
}

void PresentationManager::setIsPosing(bool isPosing)
{
    m_isPosing = isPosing;
}

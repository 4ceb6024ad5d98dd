#pragma once

// A presentation of a small library activity with the scripted remote service and a recording
// editor around it.

#include "DraftboardFixture.h"

#include "Draftboard/presentation/PresentationManager.h"
#include "Draftboard/presentation/RemoteSessionController.h"

class PresentationTest : public DraftboardTest
{
protected:
    void SetUp() override
    {
        DraftboardTest::SetUp();
        PresentationHost::setSharedForTesting(&m_host);
        remoteService().clientStatus = TanagerRemoteServiceClient::ClientStatusGranted;
    }

    RemoteSessionController &session() { return RemoteSessionController::sharedInstance(); }
    PresentationManager *presentation() { return session().presentation(); }

    // Questions of the given types (Question-element type names), IDs from 1; the second
    // question has two slides.
    void open(const QStringList &types, quint32 testNumber = 7001)
    {
        TGActivityFileManager::removeWorkingCopy();
        QString xml;
        for (int i = 0; i < types.size(); ++i)
            xml += questionXML(quint32(i + 1), types.at(i), i == 1 ? 2 : 1);
        m_activityID = addLibraryActivity(QStringLiteral("Presented"), xml, testNumber);
        ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(m_activityID)));
    }
    // A session with remotes that has begun: the first question is in focus and posed.
    void startSession()
    {
        session().beginPresentation(RemoteSessionController::PresentationWithoutSetupKind);
        ASSERT_TRUE(presentation());
        session().sessionBeganSuccessfullyWasCancelled(true, SessionCancellation::NotCancelled);
    }
    LocalQuestion *question(int index) { return manager().questionAtIndex(index); }
    static void setDefaults(const std::function<void(TGPresentationSettings &)> &change)
    {
        TGPresentationSettings settings = TGPresentationSettings::fromDefaults();
        change(settings);
        settings.writeToDefaults();
    }
    void clearCalls()
    {
        m_host.calls.clear();
        remoteService().calls.clear();
    }

    RecordingPresentationHost m_host;
    QString m_activityID;
};

#pragma once

#include "Draftboard/presentation/remote/TanagerRemoteServiceClient.h"

#include <QObject>
#include <QPointer>

#include "Draftboard/presentation/remote/TGPresentation.h"
#include "Draftboard/presentation/remote/TGPresentationSetupDialog.h"

#include <functional>

class QEvent;

// The remote service of this machine: there are no handheld remotes to talk to, so it grants
// client status, runs its own presentation set-up, keeps the posed questions and counts how
// often each was posed, and turns the presenter's keys into the remote's commands while a
// session runs. Response graphs and grids have nothing to show and do nothing. Every answer to
// the delegate comes through the event loop, as the service's would.
class TGLocalRemoteServiceClient : public QObject, public TanagerRemoteServiceClient
{
    Q_OBJECT

public:
    // initWithApplicationName:applicationBundleID:
    TGLocalRemoteServiceClient(const QString &applicationName, const QString &applicationBundleID);
    ~TGLocalRemoteServiceClient() override;

    int applyForClientStatusWithRemoteServiceInExclusiveMode(bool exclusiveMode) override;
    void showPresentationSetupFullScreen(bool fullScreen, int presentationType, int configuration,
        const TGPresentationSettings &settings, const QList<quint32> &testNumbers) override;
    void addPresentation(std::unique_ptr<TGPresentation> presentation) override;
    void startPresentationWithPresentationSettings(const TGPresentationSettings &settings) override;
    bool isSessionInProgress() const override { return m_sessionInProgress; }
    bool isGame() const override { return false; }
    TGPresentationSettings presentationSettings() const override { return m_presentationSettings; }
    void setSpontaneousQuestionAction(bool enabled) override { m_spontaneousQuestionAction = enabled; }
    void endSessionKeepAlive(bool keepAlive) override;
    void dispenseWithRemoteService() override;

    TGPosedQuestion *posedQuestionWithID(quint32 questionID) const override;
    void addQuestionAtIndex(std::unique_ptr<TGPosedQuestion> question, int index) override;
    void updatePosedQuestion(std::unique_ptr<TGPosedQuestion> question) override;
    void poseQuestionWithID(quint32 questionID) override;
    void reposeQuestionWithID(quint32 questionID) override;
    void suspendRemoteInput() override { m_posedQuestionID = 0; }

    bool requestPresentNextQuestion() override { return true; }
    int presentNextQuestion() override;
    int presentPreviousQuestion() override;
    bool isFirstQuestion() const override;

    void updateTVRImageWithAnswerSlideAtIndex(int) override { }
    bool answerGridIsVisible() const override { return false; }
    void showAnswerResponseGrid() override { }
    void resetPresentationUI() override { }
    void toggleResponseGraph() override { }
    void hideResponseGraph() override { }
    void hideTanagerPresentationToolbar() override { }

    TGPresentation *presentation() const { return m_presentation.get(); }
    // The set-up on the screen, none while closed.
    TGPresentationSetupDialog *presentationSetupDialog() const { return m_setupDialog; }
    // The question open for answers, 0 when none.
    quint32 posedQuestionID() const { return m_posedQuestionID; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Calls the delegate from the event loop, unless this client has gone meanwhile.
    void callDelegateLater(std::function<void(TanagerRemoteServiceClientDelegate &)> call);
    bool handlePresenterKey(int key);
    void setSessionInProgress(bool inProgress);

    QString m_applicationName;
    QString m_applicationBundleID;
    std::unique_ptr<TGPresentation> m_presentation;
    TGPresentationSettings m_presentationSettings;
    QPointer<TGPresentationSetupDialog> m_setupDialog;
    // The order of a randomised presentation, as indexes, and the place in it (-1 before the first).
    QList<int> m_randomOrder;
    int m_randomPosition = -1;
    quint32 m_posedQuestionID = 0;
    bool m_sessionInProgress = false;
    bool m_spontaneousQuestionAction = false;
};

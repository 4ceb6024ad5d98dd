/*
 * The two classes stand in for the remote service and for the editor window, so a presentation can
 * be run without either. A test sets the public fields to choose the answers, runs the code and
 * then compares the call list, in which each entry is a name followed by its arguments, with
 * booleans as 0 or 1. The fields mostly do not follow the calls, so a test changes them itself
 * when the state should move on. The client also keeps the presentation it is given, so questions
 * added or posed later act on real objects.
 */
#pragma once

// A remote-service client whose answers a test sets and which writes down every call it gets,
// and a presentation host that writes down what the presentation asks of the editor.

#include "Draftboard/presentation/PresentationHost.h"
#include "Draftboard/presentation/remote/TGPosedQuestion.h"
#include "Draftboard/presentation/remote/TGPresentation.h"
#include "Draftboard/presentation/remote/TanagerRemoteServiceClient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class ScriptedRemoteServiceClient : public TanagerRemoteServiceClient
{
public:
    // Answers.
    int clientStatus = ClientStatusGranted;
    // Stays as the test sets it: starting a presentation or ending the session is written down but
    // does not change it.
    bool sessionInProgress = false;
    bool game = false;
    // Answers only the request to go on. The call that presents the next question takes its answer
    // from the list below and does not look at this.
    bool presentNextAllowed = true;
    // Not worked out from the presentation, so it has to be changed by hand when a test steps
    // through questions.
    bool firstQuestion = false;
    // Showing the answer grid does not switch this on.
    bool gridVisible = false;
    QList<int> nextAnswers; // presentNextQuestion, in turn; -1 once used up
    QList<int> previousAnswers; // presentPreviousQuestion, in turn; -1 once used up
    // What the client reports as current settings. It is separate from the two records below, so
    // started settings do not turn up here by themselves.
    TGPresentationSettings settings;

    // What was asked, in order ("poseQuestionWithID 3").
    QStringList calls;
    // Null until one is added. It owns the posed questions, so pointers to them end when it is
    // replaced.
    std::unique_ptr<TGPresentation> presentation;
    // Holds the settings of the latest set-up call only; an earlier call's are overwritten.
    TGPresentationSettings setupSettings;
    TGPresentationSettings startedSettings;

    // Matches the text anywhere in an entry and with case. A search for poseQuestionWithID
    // therefore also returns the entries of reposeQuestionWithID, so a test that counts one of
    // them must tell them apart.
    QStringList callsNamed(const QString &name) const { return calls.filter(name); }

    int applyForClientStatusWithRemoteServiceInExclusiveMode(bool exclusiveMode) override
    {
        calls << QStringLiteral("applyForClientStatus %1").arg(int(exclusiveMode));
        return clientStatus;
    }
    void showPresentationSetupFullScreen(bool fullScreen, int presentationType, int configuration,
        const TGPresentationSettings &shown, const QList<quint32> &testNumbers) override
    {
        setupSettings = shown;
        // Only the first test number is written, or 0 for an empty list. Full screen with type 2,
        // configuration 3 and numbers 7 and 9 gives showPresentationSetup 1 2 3 7.
        calls << QStringLiteral("showPresentationSetup %1 %2 %3 %4")
                     .arg(int(fullScreen))
                     .arg(presentationType)
                     .arg(configuration)
                     .arg(testNumbers.isEmpty() ? 0u : testNumbers.first());
    }
    void addPresentation(std::unique_ptr<TGPresentation> added) override
    {
        // The count has to be read before the move below empties the pointer. A null presentation
        // is written as -1, which differs from an empty one with 0, and it replaces the one held
        // so far.
        calls << QStringLiteral("addPresentation %1").arg(added ? added->numberOfPosedQuestions() : -1);
        presentation = std::move(added);
    }
    void startPresentationWithPresentationSettings(const TGPresentationSettings &started) override
    {
        startedSettings = started;
        calls << QStringLiteral("startPresentation");
    }
    bool isSessionInProgress() const override { return sessionInProgress; }
    bool isGame() const override { return game; }
    TGPresentationSettings presentationSettings() const override { return settings; }
    void setSpontaneousQuestionAction(bool enabled) override
    {
        calls << QStringLiteral("setSpontaneousQuestionAction %1").arg(int(enabled));
    }
    void endSessionKeepAlive(bool keepAlive) override
    {
        calls << QStringLiteral("endSessionKeepAlive %1").arg(int(keepAlive));
    }
    void dispenseWithRemoteService() override { calls << QStringLiteral("dispenseWithRemoteService"); }

    TGPosedQuestion *posedQuestionWithID(quint32 questionID) const override
    {
        // The pointer still belongs to the presentation. Before one has been added, every ID gives
        // null.
        return presentation ? presentation->posedQuestionWithID(questionID) : nullptr;
    }
    // The question must not be null, since its ID is read first. With no presentation the call is
    // still written down and the question is deleted on return.
    void addQuestionAtIndex(std::unique_ptr<TGPosedQuestion> question, int index) override
    {
        calls << QStringLiteral("addQuestionAtIndex %1 %2").arg(question->questionID()).arg(index);
        // The index goes on as given, without a range check here.
        if (presentation)
            presentation->insertPosedQuestionAtIndex(std::move(question), index);
    }
    void updatePosedQuestion(std::unique_ptr<TGPosedQuestion> question) override
    {
        // Written before the question is moved on, because its ID cannot be read afterwards.
        calls << QStringLiteral("updatePosedQuestion %1").arg(question->questionID());
        if (presentation)
            presentation->updatePosedQuestion(std::move(question));
    }
    void poseQuestionWithID(quint32 questionID) override
    {
        calls << QStringLiteral("poseQuestionWithID %1").arg(questionID);
        // Keeps the count that presentation code may read back. An ID that is not in the
        // presentation leaves only the entry in the list.
        if (TGPosedQuestion *posed = posedQuestionWithID(questionID))
            posed->setNumberOfTimesPosed(posed->numberOfTimesPosed() + 1);
    }
    void reposeQuestionWithID(quint32 questionID) override
    {
        calls << QStringLiteral("reposeQuestionWithID %1").arg(questionID);
        // Posing again counts like posing, so one pose and one repose of question 3 raise its
        // count by 2.
        if (TGPosedQuestion *posed = posedQuestionWithID(questionID))
            posed->setNumberOfTimesPosed(posed->numberOfTimesPosed() + 1);
    }
    void suspendRemoteInput() override { calls << QStringLiteral("suspendRemoteInput"); }
    bool requestPresentNextQuestion() override
    {
        // Only answers whether going on is allowed; it takes nothing from the list of next
        // answers.
        calls << QStringLiteral("requestPresentNextQuestion");
        return presentNextAllowed;
    }
    int presentNextQuestion() override
    {
        calls << QStringLiteral("presentNextQuestion");
        // Taking from an empty list is not allowed, hence the check. With 4 and 6 set, three calls
        // give 4, 6 and -1.
        return nextAnswers.isEmpty() ? -1 : nextAnswers.takeFirst();
    }
    int presentPreviousQuestion() override
    {
        calls << QStringLiteral("presentPreviousQuestion");
        // This list is separate from the one for next, so going back does not use up or restore
        // forward answers.
        return previousAnswers.isEmpty() ? -1 : previousAnswers.takeFirst();
    }
    bool isFirstQuestion() const override { return firstQuestion; }
    void updateTVRImageWithAnswerSlideAtIndex(int slideIndex) override
    {
        // The entry is shorter than the method's name, so a search must use updateTVRImage.
        calls << QStringLiteral("updateTVRImage %1").arg(slideIndex);
    }
    bool answerGridIsVisible() const override { return gridVisible; }
    void showAnswerResponseGrid() override { calls << QStringLiteral("showAnswerResponseGrid"); }
    void resetPresentationUI() override { calls << QStringLiteral("resetPresentationUI"); }
    void toggleResponseGraph() override { calls << QStringLiteral("toggleResponseGraph"); }
    void hideResponseGraph() override { calls << QStringLiteral("hideResponseGraph"); }
    void hideTanagerPresentationToolbar() override { calls << QStringLiteral("hideTanagerPresentationToolbar"); }
};

// Writes down the editor services a presentation asks for; the slide is the test's.
class RecordingPresentationHost : public PresentationHost
{
public:
    // Only requests are written here. Reading the slide, glass mode, full screen or movie
    // controller state leaves no entry.
    QStringList calls;
    // Not owned, so the test has to keep the slide alive for as long as the host is used.
    TGSlide *slide = nullptr;
    // Entering glass mode is written down but does not set this.
    bool glassMode = false;
    bool fullScreen = true;
    // Unlike the other state fields this one follows the calls that show and hide the controller.
    bool movieControllerVisible = false;
    // Returned for both kinds of thumbnail, and a null image unless the test sets one.
    QImage image;

    // Matches any part of an entry, so showPresentation finds both the set-up and the controls
    // entries.
    QStringList callsNamed(const QString &name) const { return calls.filter(name); }

    TGSlide *clientSlide() override { return slide; }
    bool isInGlassMode() override { return glassMode; }
    bool isFullScreen() override { return fullScreen; }
    void showWindow() override { calls << QStringLiteral("showWindow"); }
    void hideWindow() override { calls << QStringLiteral("hideWindow"); }
    // The entry has the method's own spelling, and a search for it must use the same.
    void setInPresentionMode(bool in) override { calls << QStringLiteral("setInPresentionMode %1").arg(int(in)); }
    void updateToolbarItems() override { calls << QStringLiteral("updateToolbarItems"); }
    void enterGlassModeWithScreenCapture(bool capture) override
    {
        calls << QStringLiteral("enterGlassModeWithScreenCapture %1").arg(int(capture));
    }
    void captureScreenAndUseAsBackground() override { calls << QStringLiteral("captureScreenAndUseAsBackground"); }
    void setSlideHasBeenModified(bool modified) override
    {
        calls << QStringLiteral("setSlideHasBeenModified %1").arg(int(modified));
    }
    void showPresentationSetup() override { calls << QStringLiteral("showPresentationSetup"); }
    // The sender is ignored, so the entry does not show which control asked.
    void performNewQuestionAction(QObject *) override { calls << QStringLiteral("performNewQuestionAction"); }
    void createNewQuestionOfType(int type) override { calls << QStringLiteral("createNewQuestionOfType %1").arg(type); }
    // Written under a different name from the call above, so a test can tell creating from adding
    // even for the same type.
    void addNewQuestionOfType(int type) override { calls << QStringLiteral("addNewQuestionOfType %1").arg(type); }
    void performCanvasControlAction(QObject *) override { calls << QStringLiteral("performCanvasControlAction"); }
    void setLayersToIngratedView(bool integrated) override
    {
        calls << QStringLiteral("setLayersToIngratedView %1").arg(int(integrated));
    }
    void setAllScreenObjectsLocked(bool locked) override
    {
        calls << QStringLiteral("setAllScreenObjectsLocked %1").arg(int(locked));
    }
    void showPresentationControls(bool show) override
    {
        calls << QStringLiteral("showPresentationControls %1").arg(int(show));
    }
    void updateThumbnailInFocusAndRecordActivityIfUsingPenTool() override
    {
        calls << QStringLiteral("updateThumbnailInFocusAndRecordActivityIfUsingPenTool");
    }
    QImage thumbnailImageFromSlideInFocus(bool thumbnail) override
    {
        // The argument is kept as 0 or 1, but the image is the same in either case and is not
        // scaled.
        calls << QStringLiteral("thumbnailImageFromSlideInFocus %1").arg(int(thumbnail));
        return image;
    }
    QImage thumbnailImageFromSlideInFocusWithScaleThumbnailSize(const QSizeF &size) override
    {
        // The name is shortened and the size added, so 160 by 120 gives
        // thumbnailImageWithScaleThumbnailSize 160 x 120. A search for
        // thumbnailImageFromSlideInFocus does not find it.
        calls << QStringLiteral("thumbnailImageWithScaleThumbnailSize %1 x %2").arg(size.width()).arg(size.height());
        return image;
    }
    void beginAutoPlayOfMoviesInList() override { calls << QStringLiteral("beginAutoPlayOfMoviesInList"); }
    void cancelAutoPlay() override { calls << QStringLiteral("cancelAutoPlay"); }
    void stopAllMovies() override { calls << QStringLiteral("stopAllMovies"); }
    void performToolAction(QObject *) override { calls << QStringLiteral("performToolAction"); }
    void undo() override { calls << QStringLiteral("undo"); }
    void redo() override { calls << QStringLiteral("redo"); }
    bool isMovieControllerVisible() override { return movieControllerVisible; }
    void showMovieController() override
    {
        // Remembered so that code which asks before toggling gets an answer that fits its last
        // call.
        movieControllerVisible = true;
        calls << QStringLiteral("showMovieController");
    }
    void hideMovieController() override
    {
        movieControllerVisible = false;
        calls << QStringLiteral("hideMovieController");
    }
    void activateIgnoringOtherApps() override { calls << QStringLiteral("activateIgnoringOtherApps"); }
    // Leaves only an entry, so the test process runs on and can check that quitting was asked for.
    void terminate() override { calls << QStringLiteral("terminate"); }
};

/*
 * Runs a presentation session inside the application, holding the presentation, its settings, the
 * posed question and an optional shuffled question order. Settings come from the set-up dialog or
 * the caller; starting a session builds the order and installs an application-wide key filter, and
 * ending it removes the filter. While the session runs, presenter keys turn into delegate calls.
 * Reports to the delegate are posted through callDelegateLater, except for moves through the
 * shuffled order, which call it directly.
 */
#include "Draftboard/presentation/remote/TGLocalRemoteServiceClient.h"

#include "Draftboard/presentation/remote/TGPosedQuestion.h"
#include "Draftboard/presentation/remote/TGPresentation.h"
#include "Draftboard/presentation/remote/TGPresentationSetupDialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// A key typed into a text field is text, not a presenter's command.
bool isTextInput(const QObject *object)
{
    return qobject_cast<const QLineEdit *>(object) || qobject_cast<const QTextEdit *>(object)
        || qobject_cast<const QPlainTextEdit *>(object) || qobject_cast<const QAbstractSpinBox *>(object);
}

} // namespace

// The settings start from the saved defaults, which an accepted set-up dialog overwrites.
TGLocalRemoteServiceClient::TGLocalRemoteServiceClient(
    const QString &applicationName, const QString &applicationBundleID)
    : m_applicationName(applicationName)
    , m_applicationBundleID(applicationBundleID)
    , m_presentationSettings(TGPresentationSettings::fromDefaults())
{
}

// The session is closed first so that the application stops sending events here. The dialog has no
// parent, so one still open has to be deleted by hand.
TGLocalRemoteServiceClient::~TGLocalRemoteServiceClient()
{
    setSessionInProgress(false);
    if (m_setupDialog)
        delete m_setupDialog.data();
}

// The exclusive-mode flag is ignored and the request is granted in either case.
int TGLocalRemoteServiceClient::applyForClientStatusWithRemoteServiceInExclusiveMode(bool)
{
    return ClientStatusGranted;
}

void TGLocalRemoteServiceClient::showPresentationSetupFullScreen(bool fullScreen, int presentationType, int,
    const TGPresentationSettings &settings, const QList<quint32> &testNumbers)
{
    // At most one set-up dialog exists. Deleting an open one does not emit finished, so the
    // delegate hears nothing about the dialog being replaced.
    if (m_setupDialog)
        delete m_setupDialog.data();
    TGPresentationSettings shown = settings;
    // A set-up for a glass-mode session offers only what such a session can do.
    const bool glassMode = presentationType == TGPresentationSettings::SelfPacedPresentation;
    auto *dialog = new TGPresentationSetupDialog(shown, testNumbers);
    if (glassMode)
        dialog->presentationTypePopUp()->setEnabled(false);
    // The dialog deletes itself after closing, so its settings must be read in the finished
    // handler, while it still exists.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    m_setupDialog = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        const bool accepted = result == QDialog::Accepted;
        if (accepted) {
            // Stored and saved before the delegate is told, so that it finds the new settings in
            // place. A cancelled dialog leaves both the current settings and the defaults as they
            // were.
            m_presentationSettings = dialog->settings();
            m_presentationSettings.writeToDefaults();
        }
        callDelegateLater([accepted](TanagerRemoteServiceClientDelegate &delegate) {
            // The delegate gets 0 for an accepted dialog and 1 otherwise, which includes closing
            // its window.
            delegate.presentationSetupDidCloseWithResult(accepted ? 0 : 1);
        });
    });
    if (fullScreen)
        dialog->showFullScreen();
    else
        dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

// The old order holds indexes into the previous presentation, so it is dropped with it. Position
// -1 means before the first question.
void TGLocalRemoteServiceClient::addPresentation(std::unique_ptr<TGPresentation> presentation)
{
    m_presentation = std::move(presentation);
    m_randomOrder.clear();
    m_randomPosition = -1;
}

void TGLocalRemoteServiceClient::startPresentationWithPresentationSettings(const TGPresentationSettings &settings)
{
    // Saved before the settings are replaced: if the new ones carry a null XML string, the
    // previous XML is put back, so a caller that leaves it out does not lose it.
    const QString riddlewood = m_presentationSettings.riddlewoodSettingsXML();
    m_presentationSettings = settings;
    if (m_presentationSettings.riddlewoodSettingsXML().isNull())
        m_presentationSettings.setRiddlewoodSettingsXML(riddlewood);
    m_randomOrder.clear();
    m_randomPosition = -1;
    // The list holds each zero-based question index once, so three questions may give 2, 0, 1.
    // Without shuffling it stays empty, and presentNextQuestion and presentPreviousQuestion then
    // return -1.
    if (m_presentation && settings.randomizeQuestionOrder()) {
        for (int i = 0; i < m_presentation->numberOfPosedQuestions(); ++i)
            m_randomOrder << i;
        std::shuffle(m_randomOrder.begin(), m_randomOrder.end(), *QRandomGenerator::global());
    }
    setSessionInProgress(true);
    callDelegateLater([](TanagerRemoteServiceClientDelegate &delegate) {
        delegate.sessionBeganSuccessfullyWasCancelled(true, SessionCancellation::NotCancelled);
    });
}

// The keep-alive flag is ignored. Without a running session it returns early, so the delegate
// hears of each end once. The presentation is kept and its questions can still be looked up.
void TGLocalRemoteServiceClient::endSessionKeepAlive(bool)
{
    if (!m_sessionInProgress)
        return;
    setSessionInProgress(false);
    m_posedQuestionID = 0;
    callDelegateLater([](TanagerRemoteServiceClientDelegate &delegate) { delegate.remoteServiceSessionDidEnd(); });
}

// Ends the session without telling the delegate and, unlike endSessionKeepAlive, also destroys the
// presentation.
void TGLocalRemoteServiceClient::dispenseWithRemoteService()
{
    setSessionInProgress(false);
    m_presentation.reset();
    m_posedQuestionID = 0;
}

// Null when there is no presentation, so callers have to test the result.
TGPosedQuestion *TGLocalRemoteServiceClient::posedQuestionWithID(quint32 questionID) const
{
    return m_presentation ? m_presentation->posedQuestionWithID(questionID) : nullptr;
}

// Takes ownership in either case: without a presentation the question is destroyed on return.
void TGLocalRemoteServiceClient::addQuestionAtIndex(std::unique_ptr<TGPosedQuestion> question, int index)
{
    if (m_presentation)
        m_presentation->insertPosedQuestionAtIndex(std::move(question), index);
}

void TGLocalRemoteServiceClient::updatePosedQuestion(std::unique_ptr<TGPosedQuestion> question)
{
    if (m_presentation)
        m_presentation->updatePosedQuestion(std::move(question));
}

// An unknown ID changes nothing, so the question posed before stays the current one. A posed ID
// other than 0 makes the P key stop the question instead of reposing it.
void TGLocalRemoteServiceClient::poseQuestionWithID(quint32 questionID)
{
    TGPosedQuestion *question = posedQuestionWithID(questionID);
    if (!question)
        return;
    question->setNumberOfTimesPosed(question->numberOfTimesPosed() + 1);
    m_posedQuestionID = questionID;
}

// Posing again counts as one more time posed.
void TGLocalRemoteServiceClient::reposeQuestionWithID(quint32 questionID)
{
    poseQuestionWithID(questionID);
}

// Steps forward and returns the one-based question number, or -1 at the end. With the order 2, 0,
// 1 the calls give 3, 1, 2 and then -1. The position then rests at 3, one past the last entry, so
// that presentPreviousQuestion returns to the last question, number 2.
int TGLocalRemoteServiceClient::presentNextQuestion()
{
    if (m_randomPosition + 1 >= m_randomOrder.size()) {
        m_randomPosition = int(m_randomOrder.size());
        return -1;
    }
    const int number = m_randomOrder.at(++m_randomPosition) + 1;
    if (TanagerRemoteServiceClientDelegate *target = delegate())
        target->remoteServiceClientGotoQuestionNumber(number);
    return number;
}

// Mirrors presentNextQuestion: stepping back from the first entry returns -1 and rests before the
// start, so the next step forward gives the first question again.
int TGLocalRemoteServiceClient::presentPreviousQuestion()
{
    if (m_randomPosition - 1 < 0 || m_randomOrder.isEmpty()) {
        m_randomPosition = -1;
        return -1;
    }
    const int number = m_randomOrder.at(--m_randomPosition) + 1;
    if (TanagerRemoteServiceClientDelegate *target = delegate())
        target->remoteServiceClientGotoQuestionNumber(number);
    return number;
}

// True before and at the first entry of a shuffled order. Without such an order the answer is
// false, wherever the presentation stands.
bool TGLocalRemoteServiceClient::isFirstQuestion() const
{
    return m_randomOrder.isEmpty() ? false : m_randomPosition <= 0;
}

// Runs the call from the event loop, after the current caller has returned. The delegate is
// fetched only then, so one removed or replaced in the meantime is not called, and the call is
// dropped if this client is destroyed first.
void TGLocalRemoteServiceClient::callDelegateLater(std::function<void(TanagerRemoteServiceClientDelegate &)> call)
{
    QTimer::singleShot(0, this, [this, call = std::move(call)] {
        if (TanagerRemoteServiceClientDelegate *target = delegate())
            call(*target);
    });
}

// The early return on an unchanged state pairs each filter installation with one removal. Without
// an application object, as during shutdown, only the flag is kept.
void TGLocalRemoteServiceClient::setSessionInProgress(bool inProgress)
{
    if (inProgress == m_sessionInProgress)
        return;
    m_sessionInProgress = inProgress;
    if (!qApp)
        return;
    if (inProgress)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Sees the events of the whole application, so anything but a key press is let through first. Keys
// also pass while a modal widget such as the set-up dialog is open, since they are meant for it.
bool TGLocalRemoteServiceClient::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_sessionInProgress || QApplication::activeModalWidget()
        || isTextInput(watched))
        return false;
    // The widget window sees the key first; the widget that gets it decides (taking it ends its way).
    if (!qobject_cast<const QWidget *>(watched))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts with these modifiers are left to the application. Shift and the keypad flag are
    // not tested, so digits from the numeric keypad still work.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Returning true keeps the key from the focused widget; a space, for example, moves the
    // presentation on instead of pressing a focused button.
    return handlePresenterKey(key->key());
}

bool TGLocalRemoteServiceClient::handlePresenterKey(int key)
{
    // The keys a presenter's clicker sends, and the digits of the teacher's remote.
    using Call = void (TanagerRemoteServiceClientDelegate::*)();
    // The presenter commands share one signature, so the switch only picks a member function and
    // the posting is done in one place below.
    Call call = nullptr;
    switch (key) {
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Space:
        call = &TanagerRemoteServiceClientDelegate::remoteServiceClientGotoNextItem;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        call = &TanagerRemoteServiceClientDelegate::remoteServiceClientGotoPreviousQuestion;
        break;
    case Qt::Key_Down:
        call = &TanagerRemoteServiceClientDelegate::remoteServiceClientGotoNextSlide;
        break;
    case Qt::Key_Up:
        call = &TanagerRemoteServiceClientDelegate::remoteServiceClientGotoPreviousSlide;
        break;
    case Qt::Key_P:
        call = m_posedQuestionID != 0 ? &TanagerRemoteServiceClientDelegate::remoteServiceClientStopQuestion
                                      : &TanagerRemoteServiceClientDelegate::remoteServiceClientReposeCurrentQuestion;
        break;
    default:
        break;
    }
    if (call) {
        // Posted so that the key event is finished before the delegate changes slides or windows.
        callDelegateLater([call](TanagerRemoteServiceClientDelegate &delegate) { (delegate.*call)(); });
        return true;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // The digit key codes are consecutive, so Key_7 minus Key_0 is 7 and the delegate receives
        // the text "7".
        const QString command = QString::number(key - Qt::Key_0);
        // A digit the editor leaves to the service selects nothing here: there are no remotes.
        callDelegateLater([command](TanagerRemoteServiceClientDelegate &delegate) {
            delegate.remoteServiceShouldHandleInstructorRemoteCommand(command);
        });
        return true;
    }
    // A key without a command goes on to the widget it was meant for.
    return false;
}

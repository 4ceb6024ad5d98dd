#include "Draftboard/document/SlideController.h"

#include "Draftboard/StandInJournal.h"
#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/AppController.h"
#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/QuestionManager.h"
#include "Platform/TGModal.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlide.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QHeaderView>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {

// The buttons of the save prompt, in the order shown.
enum class SavePromptButton : int { Save, DontSave, Cancel };

std::unique_ptr<SlideController> &sharedController()
{
    static std::unique_ptr<SlideController> controller;
    return controller;
}

// Closing the integrated window quits the editor, through the quit prompts.
class IntegratedWindow : public QMainWindow
{
protected:
    void closeEvent(QCloseEvent *event) override
    {
        const AppController *application = AppController::sharedDelegate();
        if (!application || application->isTerminated()) {
            event->accept();
            return;
        }
        event->ignore();
        QTimer::singleShot(0, [] { AppController::requestTermination(); });
    }
};

QString slideTitle(qint32 slideType, int index)
{
    return QStringLiteral("Slide %1: %2")
        .arg(index + 1)
        .arg(TGSlide::stringForSlideType(TGSlide::SlideType(slideType)));
}

} // namespace

SlideController *SlideController::sharedInstance()
{
    if (!sharedController())
        sharedController().reset(new SlideController);
    return sharedController().get();
}

bool SlideController::hasSharedInstance()
{
    return sharedController() != nullptr;
}

void SlideController::releaseSharedInstance()
{
    sharedController().reset();
}

SlideController::SlideController()
    : m_slideEditor(std::make_unique<SlideEditor>())
    , m_integratedWindow(std::make_unique<IntegratedWindow>())
{
    // Every edit notification marks the activity modified; the list follows the document.
    observe(TGActivitySetToFocusNotification, &SlideController::refreshWindow);
    observe(TGQuestionWasSetToFocusNotification, &SlideController::refreshWindow);
    observe(TGQuestionsWereDuplicatedNotification, &SlideController::markModified);
    observe(TGQuestionsWereMovedNotification, &SlideController::markModified);
    observe(TGQuestionsWereRemovedNotification, &SlideController::markModified);
    observe(TGQuestionPropertiesDidChangeNotification, &SlideController::markModified);
    observe(TGSlideElementsWereCreatedNotification, &SlideController::markModified);
    observe(TGSlideElementsWereRemovedNotification, &SlideController::markModified);
    observe(TGSlideElementsWereMovedNotification, &SlideController::markModified);

    QMainWindow *window = m_integratedWindow.get();
    window->setWindowTitle(AppController::applicationName() + QStringLiteral("[*]"));
    window->resize(900, 640);
    QMenu *fileMenu = window->menuBar()->addMenu(QStringLiteral("&File"));
    m_newQuestionAction = fileMenu->addAction(QStringLiteral("New Question"), this, [] {
        if (QuestionManager::sharedInstance().clientActivity())
            QuestionManager::sharedInstance().addNewQuestion();
    });
    m_newQuestionAction->setShortcut(QKeySequence::New);
    m_saveAction = fileMenu->addAction(QStringLiteral("Save"), this, &SlideController::save);
    m_saveAction->setShortcut(QKeySequence::Save);
    fileMenu->addSeparator();
    QAction *quit = fileMenu->addAction(
        QStringLiteral("Quit ") + AppController::applicationName(), this, [] { AppController::requestTermination(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    m_questionList = new QTreeWidget(window);
    m_questionList->setHeaderLabels(
        { QStringLiteral("Question"), QStringLiteral("Type"), QStringLiteral("Slides"), QStringLiteral("Text") });
    m_questionList->header()->setStretchLastSection(true);
    m_questionList->setColumnWidth(0, 220);
    m_questionList->setColumnWidth(1, 200);
    m_questionList->setColumnWidth(2, 60);
    // A click and the arrow keys alike make the current row's question the focused one.
    connect(m_questionList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (!m_rebuilding)
            questionItemActivated(item);
    });
    window->setCentralWidget(m_questionList);
    updateToolbarItems();
}

SlideController::~SlideController()
{
    for (const auto token : m_observerTokens)
        TGNotificationCenter::defaultCenter().removeObserver(token);
}

void SlideController::observe(const QString &name, void (SlideController::*handler)(const TGNotification &))
{
    m_observerTokens << TGNotificationCenter::defaultCenter().addObserver(
        name, nullptr, [this, handler](const TGNotification &notification) { (this->*handler)(notification); });
}

QMainWindow *SlideController::integratedWindow() const
{
    return m_integratedWindow.get();
}

TGActivity *SlideController::clientActivity() const
{
    return QuestionManager::sharedInstance().clientActivity();
}

LocalQuestion *SlideController::questionInFocus() const
{
    return QuestionManager::sharedInstance().questionInFocus();
}

void SlideController::setSlideHasBeenModified(bool modified)
{
    if (!m_canSetModified)
        return;
    storeSlideHasBeenModified(modified);
}

void SlideController::storeSlideHasBeenModified(bool modified)
{
    m_slideHasBeenModified = modified;
    m_integratedWindow->setWindowModified(modified);
}

void SlideController::setLayersToIngratedView(bool integrated)
{
    if (integrated) {
        m_integratedWindow->show();
        m_integratedWindow->raise();
        m_integratedWindow->activateWindow();
    } else {
        m_integratedWindow->hide();
    }
}

bool SlideController::isFullScreen() const
{
    return !m_integratedWindow->isVisible();
}

void SlideController::enterGlassModeWithScreenCapture(bool capture)
{
    // Glass mode needs the layer windows; until they exist only the mode is kept.
    StandInJournal::record(QStringLiteral("SlideController::enterGlassModeWithScreenCapture %1").arg(int(capture)));
    m_isInGlassMode = true;
}

void SlideController::save()
{
    m_slideEditor->updateThumbnail();
    recordActivityAndCommitIfNeeded(RecordMode::RecordAndCommit, ModifiedCheck::Always);
}

bool SlideController::promptToSaveIfNeeded(ModifiedCheck check)
{
    m_slideEditor->updateConfigurationOnPlayingTDOs();
    if ((check == ModifiedCheck::OnlyIfModified && !m_slideHasBeenModified)
        || QuestionManager::sharedInstance().createdEmptyClientActivity())
        return true;
    const auto answer = static_cast<SavePromptButton>(TGModal::runAlert(QStringLiteral("Save Activity"),
        QStringLiteral("Do you wish to save changes made to this activity?"),
        { QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel") }));
    if (answer == SavePromptButton::Save) {
        QuestionManager::sharedInstance().setFocusForQuestion(nullptr);
        save();
        // A save that failed leaves the edits in the working copy; the caller must not go on
        // as if they were safe.
        if (m_slideHasBeenModified)
            return false;
    } else if (answer == SavePromptButton::DontSave) {
        TGActivityFileManager::removeWorkingCopy();
    } else {
        return false;
    }
    storeSlideHasBeenModified(false);
    return true;
}

void SlideController::recordActivityAndCommitIfNeeded(RecordMode mode, ModifiedCheck check)
{
    if (check == ModifiedCheck::OnlyIfModified && !m_slideHasBeenModified)
        return;
    QuestionManager &manager = QuestionManager::sharedInstance();
    if (!manager.clientActivity())
        return;
    if (mode == RecordMode::RecordOnly) {
        manager.save();
        return;
    }
    QString error;
    if (manager.saveAndCommit(&error)) {
        storeSlideHasBeenModified(false);
        return;
    }
    TGModal::runAlert(AppController::applicationName(),
        QStringLiteral("The activity could not be saved. Your changes are kept until you save again.\n\n%1")
            .arg(error));
}

void SlideController::updateToolbarItems()
{
    const bool hasActivity = QuestionManager::hasSharedInstance() && QuestionManager::sharedInstance().clientActivity();
    m_saveAction->setEnabled(hasActivity);
    m_newQuestionAction->setEnabled(hasActivity);
}

void SlideController::markModified(const TGNotification &notification)
{
    setSlideHasBeenModified(true);
    // Recorded in the working copy, so that a crash does not take the edit with it.
    if (QuestionManager::hasSharedInstance())
        QuestionManager::sharedInstance().scheduleSave();
    refreshWindow(notification);
}

void SlideController::refreshWindow(const TGNotification &)
{
    updateToolbarItems();
    rebuildQuestionList();
}

void SlideController::rebuildQuestionList()
{
    if (m_rebuilding || !QuestionManager::hasSharedInstance())
        return;
    m_rebuilding = true;
    QuestionManager &manager = QuestionManager::sharedInstance();
    const TGActivity *activity = manager.clientActivity();
    // "[*]" is where the window shows that the activity has unsaved edits.
    QString title = AppController::applicationName() + QStringLiteral("[*]");
    if (activity)
        title = QStringLiteral("%1[*] - %2")
                    .arg(activity->title().isEmpty() ? QStringLiteral("untitled") : activity->title(),
                        AppController::applicationName());
    m_integratedWindow->setWindowTitle(title);
    m_questionList->clear();
    const QList<LocalQuestion *> questions = manager.questions();
    for (int i = 0; i < questions.size(); ++i) {
        const LocalQuestion *question = questions.at(i);
        const int number = manager.posableNumberOfQuestion(question);
        auto *item = new QTreeWidgetItem(m_questionList);
        item->setText(0, number > 0 ? QStringLiteral("Question %1").arg(number) : QStringLiteral("Information"));
        item->setText(1, TGQuestionTypeDefines::titleForQuestionType(question->questionType()));
        item->setText(2, QString::number(question->numberOfSlides()));
        if (const TGQuestionText *text = question->questionText())
            item->setText(3, text->text());
        item->setData(0, Qt::UserRole, i);
        if (question->isInFocus()) {
            QFont font = item->font(0);
            font.setBold(true);
            item->setFont(0, font);
            m_questionList->setCurrentItem(item);
        }
        const QList<qint32> slideTypes = question->slideElementTypes();
        for (int slide = 0; slide < slideTypes.size(); ++slide) {
            auto *slideItem = new QTreeWidgetItem(item);
            slideItem->setText(0, slideTitle(slideTypes.at(slide), slide));
            slideItem->setData(0, Qt::UserRole, i);
        }
    }
    m_questionList->expandAll();
    m_rebuilding = false;
}

void SlideController::questionItemActivated(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    // Deferred: focusing rebuilds the list this item belongs to.
    QTimer::singleShot(0, this, [index] {
        QuestionManager &manager = QuestionManager::sharedInstance();
        manager.setFocusForQuestion(manager.questionAtIndex(index));
    });
}

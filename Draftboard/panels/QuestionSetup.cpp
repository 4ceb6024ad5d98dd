/*
 * Fills a panel with the shown question's type, points, time limit and answer, and carries out
 * changes of its type. A chosen menu item is posted as a notification; questionTypeHasBeenSet()
 * picks out those from this panel's own menu, changes the question and calls updateControls() to
 * show the result. Filling the controls must not count as editing, so write-back is switched off
 * meanwhile and the activity's modified flag is put back afterwards. The m_initializingUI flag
 * marks the time when setQuestion() is loading a question.
 */
#include "Draftboard/panels/QuestionSetup.h"

#include "Draftboard/document/LocalQuestion.h"
#include "Draftboard/document/SlideController.h"
#include "Draftboard/panels/AnswerInterface.h"
#include "Draftboard/styles/TemplateLayoutController.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QMenu>
#include <QPushButton>

namespace {

// Keeps the activity's modified flag as it was over a change that only shows the question.
class ModifiedFlagKeeper
{
public:
    // The controller is initialised first because the other two members are read from it. Without
    // a controller both are false and the destructor does nothing.
    ModifiedFlagKeeper()
        : m_controller(SlideController::existingInstance())
        , m_wasModified(m_controller && m_controller->slideHasBeenModified())
        , m_couldSetModified(m_controller && m_controller->canSetModified())
    {
        if (m_controller)
            m_controller->setCanSetModified(false);
    }
    ~ModifiedFlagKeeper()
    {
        if (!m_controller)
            return;
        // Setting is enabled for the restoring write, and the permission found at the start goes
        // back last. If the flag was false and filling the panel made it true, it is set to false
        // again.
        m_controller->setCanSetModified(true);
        if (m_controller->slideHasBeenModified() != m_wasModified)
            m_controller->setSlideHasBeenModified(m_wasModified);
        m_controller->setCanSetModified(m_couldSetModified);
    }
    // A copy would restore the flags a second time, at the end of its own life.
    ModifiedFlagKeeper(const ModifiedFlagKeeper &) = delete;
    ModifiedFlagKeeper &operator=(const ModifiedFlagKeeper &) = delete;

private:
    SlideController *m_controller;
    bool m_wasModified;
    bool m_couldSetModified;
};

} // namespace

QuestionSetup::QuestionSetup(QWidget *parent)
    : TGQuestionSetup(parent)
{
    // The callback captures this panel, so the destructor has to remove the observer by its token.
    m_questionTypeToken = TGNotificationCenter::defaultCenter().addObserver(TGSetQuestionTypeNotification, nullptr,
        [this](const TGNotification &notification) { questionTypeHasBeenSet(notification); });
    setupAnswerController();
    updateControls();
}

QuestionSetup::~QuestionSetup()
{
    TGNotificationCenter::defaultCenter().removeObserver(m_questionTypeToken);
}

void QuestionSetup::setupAnswerController()
{
    setAnswerController(std::make_unique<AnswerInterface>());
}

AnswerInterface *QuestionSetup::answerInterface() const
{
    // The unchecked cast relies on setupAnswerController() having installed an AnswerInterface;
    // installing another type there would break it.
    return static_cast<AnswerInterface *>(answerController());
}

void QuestionSetup::setQuestion(TGQuestion *newQuestion)
{
    if (newQuestion == question())
        return;
    // Set before the type is chosen below, because questionTypeHasBeenSet() and updateControls()
    // both work on question().
    setShownQuestion(newQuestion);
    if (!newQuestion) {
        updateControls();
        return;
    }
    // Choosing the question's own type fills the panel; nothing of it is an edit.
    m_initializingUI = true;
    SlideController *controller = SlideController::existingInstance();
    if (controller)
        controller->setCanSetModified(false);
    // The question's own type is passed, so in questionTypeHasBeenSet() old and new type match,
    // and neither the modified flag nor the answer is touched.
    performActionForItemWithTag(newQuestion->questionType());
    if (controller)
        controller->setCanSetModified(true);
    m_initializingUI = false;
}

void QuestionSetup::setPointsAndTimeLimit(int points, quint32 timeLimit)
{
    // While a question is being loaded, the base class's handling is skipped and the values are
    // just shown.
    if (!m_initializingUI)
        TGQuestionSetup::setPointsAndTimeLimit(points, timeLimit);
    // The properties are set with write-back off, so showing the values is not taken for an edit
    // of the fields.
    setWritesBackFieldEdits(false);
    setProperty("points", points);
    setProperty("timeLimit", timeLimit);
    setWritesBackFieldEdits(true);
}

void QuestionSetup::updateControls()
{
    // Lives to the end of the function, so the modified flag is restored after all the changes
    // below, including the last write-back switch.
    const ModifiedFlagKeeper keeper;
    setWritesBackFieldEdits(false);
    TGAnswerController *answers = answerController();
    if (TGQuestion *shown = question()) {
        const int type = shown->questionType();
        // Rating scales and opinion questions count as answerable here although they need not have
        // a right or wrong answer.
        setProperty("questionTypeIsAnswerable",
            TGQuestionTypeDefines::hasRightWrongAnswerForQuestionType(type)
                || TGQuestionTypeDefines::isRatingScaleForQuestionType(type) || type == TGQuestionTypeDefines::Opinion);
        setProperty("points", shown->points());
        setProperty("timeLimit", shown->timeLimit());
        if (answers) {
            // Tells the answer controller that the interface is being filled and not edited while
            // it switches to this type.
            answers->setInitializingUI(true);
            answers->selectAnswerInterfaceForQuestionTypeWithAnswer(type, shown->answer());
            answers->setInitializingUI(false);
        }
        const QString title = TGQuestionTypeDefines::titleForQuestionType(type);
        questionTypePopUp()->setText(title);
        questionTypePopUp()->setToolTip(title);
    } else {
        // With no question the fields go to zero and the answer interface to the no-answer type,
        // so nothing of the previous question stays visible.
        setProperty("questionTypeIsAnswerable", false);
        setProperty("points", 0);
        setProperty("timeLimit", 0u);
        if (answers)
            answers->selectAnswerInterfaceForQuestionTypeWithAnswer(TGQuestionTypeDefines::None, nullptr);
        questionTypePopUp()->setText(QString());
        questionTypePopUp()->setToolTip(QString());
    }
    setWritesBackFieldEdits(true);
}

void QuestionSetup::questionTypeItemChosen(QMenu *menu, int questionType)
{
    // Nothing is changed here; the work is done in questionTypeHasBeenSet(). The menu travels as a
    // QObject pointer, the type the handler reads back.
    TGNotificationCenter::defaultCenter().postNotificationName(TGSetQuestionTypeNotification, menu,
        { { TGSetQuestionTypeNotificationMenuKey, QVariant::fromValue(static_cast<QObject *>(menu)) },
            { TGSetQuestionTypeNotificationQuestionTypeKey, questionType } });
}

bool QuestionSetup::isTypeMenuOrSubmenu(const QMenu *menu) const
{
    if (!menu)
        return false;
    // Starts at the menu itself and climbs through its parents, so a submenu at any depth is
    // recognised if its parent chain leads to the type menu.
    for (const QObject *step = menu; step; step = step->parent()) {
        if (step == questionTypeMenu())
            return true;
    }
    return false;
}

void QuestionSetup::questionTypeHasBeenSet(const TGNotification &notification)
{
    const auto *menu
        = qobject_cast<QMenu *>(notification.userInfo.value(TGSetQuestionTypeNotificationMenuKey).value<QObject *>());
    // A choice made in some other menu, such as another panel's, arrives here too and must not
    // change this question.
    if (!isTypeMenuOrSubmenu(menu))
        return;
    const int newType = notification.userInfo.value(TGSetQuestionTypeNotificationQuestionTypeKey).toInt();
    setOnStateOnlyForMenuItemRepresentingQuestionTypeForMenu(newType, questionTypeMenu());
    if (TGQuestion *shown = question()) {
        // Read before setQuestionType() overwrites it; the comparison below needs the old value.
        const int oldType = shown->questionType();
        shown->setQuestionType(newType);
        // Going from None to Opinion keeps the answer, since neither half of the inner test holds.
        // Opinion to None clears it, and so does a change between two types other than None.
        // Choosing the same type again changes neither flag nor answer.
        if (newType != oldType) {
            SlideController *controller = SlideController::existingInstance();
            if (controller)
                controller->setSlideHasBeenModified(true);
            // Leaving the no-answer type keeps the (empty) answer; any other change makes it stale.
            if ((newType == TGQuestionTypeDefines::None || oldType != TGQuestionTypeDefines::None) && shown->answer())
                shown->answer()->clear();
        }
    }
    // Comes after the modified flag is set: the keeper inside then records true and restores true,
    // so the edit stays marked.
    updateControls();
}

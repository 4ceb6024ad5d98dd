#pragma once

#include "Platform/TGNotificationCenter.h"
#include "Quizbase/TGQuestionSetup.h"

class AnswerInterface;
class LocalQuestion;
class QMenu;

// User-info key of the question-type notification: the menu the type was chosen in.
inline const QString TGSetQuestionTypeNotificationMenuKey = QStringLiteral("menu");

// The editor's question set-up panel in the control box: the focused question's type, points,
// time limit and answer. Filling it from a question only shows the question: nothing is written
// back and the activity is not marked modified.
class QuestionSetup : public TGQuestionSetup
{
    Q_OBJECT

public:
    explicit QuestionSetup(QWidget *parent = nullptr);
    ~QuestionSetup() override;

    void setupAnswerController();
    AnswerInterface *answerInterface() const;

    void setQuestion(TGQuestion *question) override;
    void setPointsAndTimeLimit(int points, quint32 timeLimit) override;
    void updateControls() override;
    void questionTypeHasBeenSet(const TGNotification &notification);

    bool initializingUI() const { return m_initializingUI; }
    void setInitializingUI(bool initializingUI) { m_initializingUI = initializingUI; }

protected:
    // Announces the chosen type; questionTypeHasBeenSet() takes it up.
    void questionTypeItemChosen(QMenu *menu, int questionType) override;

private:
    bool isTypeMenuOrSubmenu(const QMenu *menu) const;

    bool m_initializingUI = false;
    TGNotificationCenter::Token m_questionTypeToken {};
};

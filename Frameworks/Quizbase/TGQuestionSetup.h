#pragma once

#include <QWidget>

#include <memory>

class QGroupBox;
class QMenu;
class QPushButton;
class QSpinBox;
class TGAnswerController;
class TGQuestion;

// The question set-up view: a pop-up of the question types, the points and the time limit of
// the shown question, and a box for the answer controller. The view binds its fields to the
// properties below; a value the user enters goes to setPointsAndTimeLimit() while the write-back
// guard is on. What choosing a type does is the subclass's (questionTypeItemChosen).
class TGQuestionSetup : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool questionTypeIsAnswerable READ questionTypeIsAnswerable WRITE setQuestionTypeIsAnswerable)
    Q_PROPERTY(int points READ points WRITE setPointsValue)
    Q_PROPERTY(uint timeLimit READ timeLimit WRITE setTimeLimitValue)

public:
    explicit TGQuestionSetup(QWidget *parent = nullptr);
    ~TGQuestionSetup() override;

    QPushButton *questionTypePopUp() const { return m_questionTypePopUp; }
    QMenu *questionTypeMenu() const { return m_questionTypeMenu.get(); }
    QGroupBox *answerBox() const { return m_answerBox; }
    QSpinBox *pointsField() const { return m_pointsField; }
    QSpinBox *timeLimitField() const { return m_timeLimitField; }
    TGQuestion *question() const { return m_question; }
    TGAnswerController *answerController() const { return m_answerController.get(); }

    bool questionTypeIsAnswerable() const { return m_questionTypeIsAnswerable; }
    void setQuestionTypeIsAnswerable(bool answerable);
    int points() const { return m_points; }
    void setPointsValue(int points);
    uint timeLimit() const { return m_timeLimit; }
    void setTimeLimitValue(uint timeLimit);

    // Whether the fields' edits reach setPointsAndTimeLimit(); off while the values are set.
    bool writesBackFieldEdits() const { return m_writesBackFieldEdits; }
    void setWritesBackFieldEdits(bool writesBack) { m_writesBackFieldEdits = writesBack; }

    // Triggers the type menu's item with that tag, as a click on it would.
    void performActionForItemWithTag(int questionType);
    // Checks the item of the type only.
    static void setOnStateOnlyForMenuItemRepresentingQuestionTypeForMenu(int questionType, QMenu *menu);

    virtual void setQuestion(TGQuestion *question);
    virtual void updateControls() { }
    virtual void setPointsAndTimeLimit(int points, quint32 timeLimit);

protected:
    virtual void questionTypeItemChosen(QMenu *menu, int questionType) { }
    void setShownQuestion(TGQuestion *question) { m_question = question; }
    void setAnswerController(std::unique_ptr<TGAnswerController> answerController);

private:
    void fieldEdited();

    std::unique_ptr<QMenu> m_questionTypeMenu;
    QPushButton *m_questionTypePopUp = nullptr;
    QSpinBox *m_pointsField = nullptr;
    QSpinBox *m_timeLimitField = nullptr;
    QGroupBox *m_answerBox = nullptr;
    TGQuestion *m_question = nullptr;
    std::unique_ptr<TGAnswerController> m_answerController;
    bool m_questionTypeIsAnswerable = false;
    int m_points = 0;
    uint m_timeLimit = 0;
    bool m_writesBackFieldEdits = true;
};

#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TGAdvancedAnswer;
class TGAnswer;

// The answer part of the question set-up: the answer fields of the shown question type (the
// choice for multiple choice, the marks for multiple mark, the number, the sequence) and a button
// that builds the question's advanced answer. What building does is the application's:
// subclasses give questionType(), setAdvancedAnswer() and advancedAnswerForQuestionType().
class TGAnswerController : public QObject
{
    Q_OBJECT

public:
    TGAnswerController();
    ~TGAnswerController() override;

    // The box with the answer fields, for the set-up to place; it stays the controller's.
    QWidget *answerBox() const { return m_answerBox.get(); }
    QLineEdit *multipleChoiceAnswerField() const { return m_multipleChoiceAnswerField; }
    QLineEdit *multipleMarkAnswerField() const { return m_multipleMarkAnswerField; }
    QLineEdit *numericAnswerField() const { return m_numericAnswerField; }
    QLineEdit *sequenceAnswerField() const { return m_sequenceAnswerField; }
    QPushButton *advancedAnswerButton() const { return m_advancedAnswerButton; }

    QString multipleChoiceAnswerString() const;
    QString multipleMarkAnswerString() const;

    // While set, the fields only show an answer and announce nothing.
    bool initializingUI() const { return m_initializingUI; }
    void setInitializingUI(bool initializingUI) { m_initializingUI = initializingUI; }

    // Shows the fields of the type, filled from the answer (none: empty).
    void selectAnswerInterfaceForQuestionTypeWithAnswer(int questionType, const TGAnswer *answer);
    int shownQuestionType() const { return m_shownQuestionType; }
    // Empties every field.
    void clear();
    // Announces that the question's answer changed (answerChanged), unless initializing.
    void notifyOfChangedAnswer();

    virtual int questionType() const { return m_shownQuestionType; }
    virtual void setAdvancedAnswer() { }
    virtual std::unique_ptr<TGAdvancedAnswer> advancedAnswerForQuestionType(int questionType);

Q_SIGNALS:
    void answerChanged();

private:
    std::unique_ptr<QWidget> m_answerBox;
    QLabel *m_answerLabel = nullptr;
    QLineEdit *m_multipleChoiceAnswerField = nullptr;
    QLineEdit *m_multipleMarkAnswerField = nullptr;
    QLineEdit *m_numericAnswerField = nullptr;
    QLineEdit *m_sequenceAnswerField = nullptr;
    QPushButton *m_advancedAnswerButton = nullptr;
    int m_shownQuestionType = 0;
    bool m_initializingUI = false;
};

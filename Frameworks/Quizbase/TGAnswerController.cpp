/*
 * Builds a small row of widgets for editing a question's answer and shows the parts that suit the
 * question type. All four line edits exist from the start; choosing a type switches their
 * visibility, puts the answer's text into the visible one and blanks the rest. Programmatic
 * changes to the fields are made with their signals blocked, so they don't look like typing.
 */
#include "Quizbase/TGAnswerController.h"

#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QWidget>

// The box is owned by the unique pointer, and its label, fields and button are owned by the box as
// their Qt parent, so the member pointers to them must not be deleted separately.
TGAnswerController::TGAnswerController()
    : m_answerBox(std::make_unique<QWidget>())
{
    m_answerBox->setObjectName(QStringLiteral("answerBox"));
    auto *layout = new QHBoxLayout(m_answerBox.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_answerLabel = new QLabel(QStringLiteral("Answer:"), m_answerBox.get());
    layout->addWidget(m_answerLabel);
    // Iterates over the addresses of the member pointers so that each new field is stored in its
    // member; the order here is also the order in the row.
    for (QLineEdit **field :
        { &m_multipleChoiceAnswerField, &m_multipleMarkAnswerField, &m_numericAnswerField, &m_sequenceAnswerField }) {
        *field = new QLineEdit(m_answerBox.get());
        layout->addWidget(*field);
    }
    m_multipleChoiceAnswerField->setMaxLength(1);
    m_multipleChoiceAnswerField->setPlaceholderText(QStringLiteral("A"));
    m_multipleMarkAnswerField->setPlaceholderText(QStringLiteral("ACD"));
    m_numericAnswerField->setPlaceholderText(QStringLiteral("42"));
    m_sequenceAnswerField->setPlaceholderText(QStringLiteral("BCA"));
    m_advancedAnswerButton = new QPushButton(QStringLiteral("Answer..."), m_answerBox.get());
    layout->addWidget(m_advancedAnswerButton);
    connect(m_advancedAnswerButton, &QPushButton::clicked, this, [this] { setAdvancedAnswer(); });
    // Type None hides the label, the fields and the button until a question type is chosen.
    selectAnswerInterfaceForQuestionTypeWithAnswer(TGQuestionTypeDefines::None, nullptr);
}

TGAnswerController::~TGAnswerController() = default;

// The field holds at most one character, so trimming matters only for a lone space, which becomes
// an empty string.
QString TGAnswerController::multipleChoiceAnswerString() const
{
    return m_multipleChoiceAnswerField->text().trimmed();
}

// Removes spaces between the letters too: "A C D" gives "ACD". Letter case and order stay as
// typed.
QString TGAnswerController::multipleMarkAnswerString() const
{
    return m_multipleMarkAnswerField->text().remove(QLatin1Char(' '));
}

void TGAnswerController::selectAnswerInterfaceForQuestionTypeWithAnswer(int questionType, const TGAnswer *answer)
{
    m_shownQuestionType = questionType;
    // Boolean questions share the multiple choice field. A type that matches none of the four
    // tests and isn't None shows just the label and the button.
    const bool multipleChoice = TGQuestionTypeDefines::isMultipleChoiceForQuestionType(questionType)
        || TGQuestionTypeDefines::isBooleanForQuestionType(questionType);
    const bool multipleMark = TGQuestionTypeDefines::isMultipleMarkForQuestionType(questionType);
    const bool numeric = questionType == TGQuestionTypeDefines::Numeric;
    const bool sequence = TGQuestionTypeDefines::isSequenceForQuestionType(questionType);
    m_multipleChoiceAnswerField->setVisible(multipleChoice);
    m_multipleMarkAnswerField->setVisible(multipleMark);
    m_numericAnswerField->setVisible(numeric);
    m_sequenceAnswerField->setVisible(sequence);
    m_answerLabel->setVisible(questionType != TGQuestionTypeDefines::None);
    m_advancedAnswerButton->setVisible(questionType != TGQuestionTypeDefines::None);

    const QString shown = answer ? answer->answerString() : QString();
    for (QLineEdit *field :
        { m_multipleChoiceAnswerField, m_multipleMarkAnswerField, m_numericAnswerField, m_sequenceAnswerField }) {
        const QSignalBlocker blocker(field);
        // isVisibleTo() asks whether the field would show if the box did, so this works while the
        // box is off screen, where isVisible() would be false. The setVisible() calls must come
        // first. The multiple choice field cuts longer text to its limit: "BC" shows as "B".
        field->setText(field->isVisibleTo(m_answerBox.get()) ? shown : QString());
    }
}

// Blanks the text only; which fields are visible and the question type shown stay as they are.
void TGAnswerController::clear()
{
    for (QLineEdit *field :
        { m_multipleChoiceAnswerField, m_multipleMarkAnswerField, m_numericAnswerField, m_sequenceAnswerField }) {
        const QSignalBlocker blocker(field);
        field->clear();
    }
}

// Emits nothing while m_initializingUI is set, so filling the interface isn't reported as a
// changed answer.
void TGAnswerController::notifyOfChangedAnswer()
{
    if (!m_initializingUI)
        Q_EMIT answerChanged();
}

// The result has no accepted answers yet, and the caller owns it.
std::unique_ptr<TGAdvancedAnswer> TGAnswerController::advancedAnswerForQuestionType(int questionType)
{
    auto answer = std::make_unique<TGAdvancedAnswer>();
    answer->setQuestionType(questionType);
    return answer;
}

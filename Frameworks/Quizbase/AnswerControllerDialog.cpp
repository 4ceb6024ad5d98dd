/*
 * Joins an advanced answer's items into one alert text, such as "Answer: 4 (10), four (5)", below
 * the question text if there is any.
 */
#include "Quizbase/AnswerControllerDialog.h"

#include "Platform/TGModal.h"
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGQuestionText.h"

#include <QStringList>

bool AnswerControllerDialog::showDialogForAdvancedAnswerAndQuestionText(
    const TGAdvancedAnswer &advancedAnswer, const TGQuestionText *questionText)
{
    QStringList answers;
    for (const TGAdvancedAnswerItem &item : advancedAnswer.answers())
        answers << QStringLiteral("%1 (%2)").arg(item.text).arg(item.points);
    QString message = questionText ? questionText->text() : QString();
    if (!message.isEmpty())
        message += QLatin1Char('\n');
    message += QStringLiteral("Answer: ") + answers.join(QStringLiteral(", "));
    // The result is compared with the first button's position, so OK must stay first.
    return TGModal::runAlert(QStringLiteral("Answer"), message, { QStringLiteral("OK"), QStringLiteral("Cancel") })
        == 0;
}

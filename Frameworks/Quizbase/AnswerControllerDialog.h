#pragma once

class TGAdvancedAnswer;
class TGQuestionText;

// The answer dialog: shows the advanced answer that was built for a question, with its question
// text, for the user to accept or cancel. It runs through the modal layer, so tests answer it.
class AnswerControllerDialog
{
public:
    // True when the user accepted the answer.
    static bool showDialogForAdvancedAnswerAndQuestionText(
        const TGAdvancedAnswer &advancedAnswer, const TGQuestionText *questionText);
};

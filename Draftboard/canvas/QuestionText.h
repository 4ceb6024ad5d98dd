#pragma once

#include <QList>

#include <memory>

class QTextDocument;
class TGQuestionText;
class TGSlide;

// The question text that the answer box offers for a slide, taken from the slide's text objects:
// the heading and body texts as the question, the answer-choice lines as its alternate texts.
// Texts that still show their placeholder hold nothing the user wrote and are left out.
namespace QuestionText {

// The display texts of the slide's text objects of a text type, top to bottom. Body texts (2, 3)
// that look like a list belong to the answer choices (4) instead.
QList<const QTextDocument *> attributedStringsFromTextObjectsOfType(const TGSlide &slide, int textType);

// Fills the question text for a question of the type: the text (heading unless true/false, body
// unless text entry or sequence; lines for a rating scale, spaces otherwise) and, unless text
// entry, the lines of the answer choices as alternate texts.
void setDataFromTextObjectsToQuestionInfo(const TGSlide &slide, int questionType, TGQuestionText &questionInfo);
std::unique_ptr<TGQuestionText> questionInfoWithDataFromTextObjects(const TGSlide &slide, int questionType);

// The display text of the first body text in slide order; nullptr when there is none.
const QTextDocument *attributedStringForFirstBodyTextObject(const TGSlide &slide);

} // namespace QuestionText

#pragma once

#include <QtGlobal>

// The kinds of text object, stored by name (the Subtype attribute); each picks its text level
// in the slide look. 5-7 are the dynamic texts, filled from outside the object.
namespace TGTextTypes {

enum TextType : qint32 {
    Heading = 0,
    AnswerHeading = 1,
    Body1 = 2,
    Body2 = 3,
    AnswerChoices = 4,
    StateTitle = 5,
    CategoryPlaceholder = 6,
    StandardsPlaceholder = 7,
};

} // namespace TGTextTypes

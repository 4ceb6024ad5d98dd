#pragma once

#include <QByteArray>

// A large activity document as the editor writes one: 500 questions of 3 slides, each slide
// holding the objects a typical slide writes (three shapes, two lines, a pen stroke kept as an
// image, a heading and four answer choices as RTF text). The same bytes every time.
namespace BenchSupport {

inline constexpr int QuizQuestions = 500;
inline constexpr int QuizSlidesPerQuestion = 3;

QByteArray makeQuizActivityData();

} // namespace BenchSupport

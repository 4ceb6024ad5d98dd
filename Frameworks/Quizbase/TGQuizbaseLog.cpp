/*
 * Defines the category under which Quizbase warnings can be filtered.
 */
#include "Quizbase/TGQuizbaseLog.h"

Q_LOGGING_CATEGORY(lcQuizbase, "tg.quizbase")

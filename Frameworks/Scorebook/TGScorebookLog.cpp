/*
 * Defines the lcScorebook logging category, which logging rules address as "tg.scorebook".
 */
#include "Scorebook/TGScorebookLog.h"

Q_LOGGING_CATEGORY(lcScorebook, "tg.scorebook")

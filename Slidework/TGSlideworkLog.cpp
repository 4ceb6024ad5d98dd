/*
 * Defines the logging category lcSlidework, which filter rules address as "tg.slidework".
 */
#include "Slidework/TGSlideworkLog.h"

Q_LOGGING_CATEGORY(lcSlidework, "tg.slidework")

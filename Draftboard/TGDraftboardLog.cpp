/*
 * Defines the logging category; its debug messages stay off by default.
 */
#include "Draftboard/TGDraftboardLog.h"

Q_LOGGING_CATEGORY(lcDraftboard, "tg.draftboard", QtInfoMsg)

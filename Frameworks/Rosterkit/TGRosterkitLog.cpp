/*
 * Defines the logging category that the list store's warnings go to.
 */
#include "Rosterkit/TGRosterkitLog.h"

Q_LOGGING_CATEGORY(lcRosterkit, "tg.rosterkit")

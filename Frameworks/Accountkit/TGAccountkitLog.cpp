/*
 * Defines the tg.accountkit log category, silent below info level by default.
 */
#include "Accountkit/TGAccountkitLog.h"

Q_LOGGING_CATEGORY(lcAccountkit, "tg.accountkit", QtInfoMsg)

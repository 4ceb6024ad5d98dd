/*
 * Defines the log category tg.toolbelt, declared in the matching header.
 */
#include "Toolbelt/TGToolbeltLog.h"

Q_LOGGING_CATEGORY(lcToolbelt, "tg.toolbelt")

/*
 * Defines the logging category whose messages appear under the name tg.flashkit.
 */
#include "FlashKit/TGFlashKitLog.h"

Q_LOGGING_CATEGORY(lcFlashKit, "tg.flashkit")

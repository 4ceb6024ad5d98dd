/*
 * Defines the logging category tg.medialib, which code refers to as lcMedialib.
 */
#include "Medialib/TGMedialibLog.h"

Q_LOGGING_CATEGORY(lcMedialib, "tg.medialib")

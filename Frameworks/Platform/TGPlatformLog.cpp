/*
 * Defines the logging category that the platform classes write their warnings to, so that they can
 * be filtered together as tg.platform.
 */
#include "Platform/TGPlatformLog.h"

Q_LOGGING_CATEGORY(lcPlatform, "tg.platform")

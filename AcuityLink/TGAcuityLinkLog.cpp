/*
 * Defines the logging category under which the plug-in's warnings appear.
 */
#include "AcuityLink/TGAcuityLinkLog.h"

Q_LOGGING_CATEGORY(lcAcuityLink, "tg.acuitylink")

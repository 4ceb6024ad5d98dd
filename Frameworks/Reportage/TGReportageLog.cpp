/*
 * Defines the logging category under which failed report writes are logged.
 */
#include "Reportage/TGReportageLog.h"

Q_LOGGING_CATEGORY(lcReportage, "tg.reportage")

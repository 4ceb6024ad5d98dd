/*
 * Defines the "tg.archivist" log category, with debug messages off by default.
 */
#include "Archivist/TGArchivistLog.h"

Q_LOGGING_CATEGORY(lcArchivist, "tg.archivist", QtInfoMsg)

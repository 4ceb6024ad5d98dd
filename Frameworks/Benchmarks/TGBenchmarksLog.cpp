/*
 * Defines the logging category that the framework's warnings go to.
 */
#include "Benchmarks/TGBenchmarksLog.h"

Q_LOGGING_CATEGORY(lcBenchmarks, "tg.benchmarks")

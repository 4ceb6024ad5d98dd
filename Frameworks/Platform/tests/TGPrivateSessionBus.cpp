/*
 * Registers the bus environment during static initialization, before tests run.
 */
#include "Platform/tests/TGPrivateSessionBus.h"

TG_USE_PRIVATE_SESSION_BUS()

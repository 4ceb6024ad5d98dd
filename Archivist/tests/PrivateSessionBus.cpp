// Every test process of Archivist runs on a session bus of its own.
#include "Platform/tests/TGPrivateSessionBus.h"

TG_USE_PRIVATE_SESSION_BUS()

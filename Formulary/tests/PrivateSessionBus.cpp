// The test process runs on a session bus of its own, which the Formulary it starts joins.
#include "Platform/tests/TGPrivateSessionBus.h"

TG_USE_PRIVATE_SESSION_BUS()

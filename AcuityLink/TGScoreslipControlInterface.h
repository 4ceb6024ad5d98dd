#pragma once

class TGActivity;

// What the Scoreslip host offers its plug-ins: the host's own object, given to a plug-in with
// TGScoreslipPlugInProtocol::setScoreslipControlInterface(). The host keeps it alive until it
// has released the plug-in's top-level objects (or given the plug-in another one).
class TGScoreslipControlInterface
{
public:
    virtual ~TGScoreslipControlInterface() = default;

    // Adds the activity as a test of the host. The host takes its own copy; the plug-in keeps
    // its activity.
    virtual void addTestForActivity(const TGActivity &activity) = 0;
    // With true, the next session is self-paced in the Acuity style.
    virtual void setSelfPacedAcuityStyle(bool selfPacedAcuityStyle) = 0;
    // Starts a session with the current test. The host stores a self-paced Acuity session's
    // results in a results file whose name begins with "Acuity_".
    virtual void beginSession() = 0;
};

#pragma once

#include <QString>
#include <QtPlugin>

class QWidget;
class TGScoreslipControlInterface;

// The Scoreslip host's plug-in protocol. A plug-in module's entry object (its
// Q_PLUGIN_METADATA root) is a QObject implementing TGScoreslipPlugInProtocol; the host finds it
// with QPluginLoader and qobject_cast. The host:
//   - creates the object (QPluginLoader::instance()),
//   - gives it the host's object with setScoreslipControlInterface() before the teacher uses the
//     control view,
//   - shows controlView() under title(),
//   - calls the optional callbacks that the object implements (below),
//   - calls releaseTopLevelNibObjects() before it unloads the module.
// Every call comes on the host's main thread.
class TGScoreslipPlugInProtocol
{
public:
    virtual ~TGScoreslipPlugInProtocol() = default;

    // Releases the plug-in's user-interface objects; the control view is gone afterwards.
    virtual void releaseTopLevelNibObjects() = 0;
    virtual QString title() const = 0;
    // Owned by the plug-in; the host may place it in its own window until it releases the
    // plug-in's top-level objects.
    virtual QWidget *controlView() const = 0;
    virtual void setScoreslipControlInterface(TGScoreslipControlInterface *scoreslipControlInterface) = 0;
};

// Optional callbacks, each group its own interface: the host calls only those that
// qobject_cast finds on the plug-in's entry object.

// When the plug-in's control view is the one in focus as the host starts.
class TGScoreslipPlugInFocus
{
public:
    virtual ~TGScoreslipPlugInFocus() = default;
    virtual void plugInInitiallyInFocus() = 0;
};

// The host's count of tests and of questions in the current test changed.
class TGScoreslipPlugInTestCounts
{
public:
    virtual ~TGScoreslipPlugInTestCounts() = default;
    virtual void numberOfTestsDidChange(unsigned int numberOfTests) = 0;
    virtual void numberOfQuestionsInCurrentTestDidChange(unsigned int numberOfQuestions) = 0;
};

// The host's session ended (its results are stored), and the host is about to quit.
class TGScoreslipPlugInSessionEvents
{
public:
    virtual ~TGScoreslipPlugInSessionEvents() = default;
    virtual void sessionDidEnd() = 0;
    virtual void appWillQuit() = 0;
};

#define TGScoreslipPlugInProtocol_iid "com.tanager.Scoreslip.TGScoreslipPlugInProtocol/1.0"
#define TGScoreslipPlugInFocus_iid "com.tanager.Scoreslip.TGScoreslipPlugInFocus/1.0"
#define TGScoreslipPlugInTestCounts_iid "com.tanager.Scoreslip.TGScoreslipPlugInTestCounts/1.0"
#define TGScoreslipPlugInSessionEvents_iid "com.tanager.Scoreslip.TGScoreslipPlugInSessionEvents/1.0"

Q_DECLARE_INTERFACE(TGScoreslipPlugInProtocol, TGScoreslipPlugInProtocol_iid)
Q_DECLARE_INTERFACE(TGScoreslipPlugInFocus, TGScoreslipPlugInFocus_iid)
Q_DECLARE_INTERFACE(TGScoreslipPlugInTestCounts, TGScoreslipPlugInTestCounts_iid)
Q_DECLARE_INTERFACE(TGScoreslipPlugInSessionEvents, TGScoreslipPlugInSessionEvents_iid)

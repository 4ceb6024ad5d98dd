#pragma once

#include <QObject>
#include <QString>

#include <functional>

// What the suite's application delegates share: the one delegate of the process (the first one
// made), the hidden-features flag, which a delegate checks when it is made, the seeding of the C
// library's generator at launch, and what ends the process once the delegate's clean-up is done.
class TGApplicationDelegate : public QObject
{
    Q_OBJECT

public:
    ~TGApplicationDelegate() override;

    static void checkHiddenFeaturesEnabled();
    // The marker file "EnableHiddenFeatures.txt" in the folder given.
    static void checkHiddenFeaturesEnabledInDirectory(const QString &directory);
    static bool hiddenFeaturesEnabled();

    // What ends the process once termination is done (tests replace it). By default the event
    // loop's exit, queued, so that a quit asked for before the event loop runs still ends it;
    // exit, not quit, which would first ask the windows to close and so come back here.
    void setQuitHandler(std::function<void()> quitHandler) { m_quitHandler = std::move(quitHandler); }

protected:
    TGApplicationDelegate();

    // The delegate of the process; nullptr before one is made.
    static TGApplicationDelegate *sharedApplicationDelegate();
    // The C library's generator, seeded with the seconds since 1 January 2001 (GMT).
    static void seedRandomNumberGenerator();
    void runQuitHandler();

private:
    std::function<void()> m_quitHandler;
};

// A round trip with the Formulary program as a process of its own on the session bus: it is
// started when an equation is asked for, makes a new one, and edits it again. In an executable
// of its own, so that the program's start and end on the bus reach no other test.
#include "CanvasEditFixture.h"

#include "Draftboard/equations/EquationAppController.h"
#include "Draftboard/equations/TGEquationProtocol.h"
#include "Slidework/objects/TGEquation.h"

#include <QDBusConnectionInterface>
#include <QScopeGuard>

#include <csignal>
#include <sys/types.h>

namespace Protocol = TGEquationProtocol;

namespace {

class FormularyRoundTripTest : public CanvasEditFixture
{
};

} // namespace

TEST_F(FormularyRoundTripTest, EquationsAreInsertedAndEditedWithTheFormularyProgram)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    TGWorkspace &workspace = TGWorkspace::sharedWorkspace();
    workspace.setExecutablePathForBundleIdentifier(Protocol::FormularyBundleIdentifier, TG_FORMULARY_PROGRAM);
    qputenv("FORMULARY_SCRIPTED_ANSWER", "x+1");
    const QString busName
        = TGDistributedNotificationCenter::busNameForBundleIdentifier(Protocol::FormularyBundleIdentifier);

    // Not running: started, and asked once it is on the bus.
    ASSERT_FALSE(workspace.isApplicationRunningWithBundleIdentifier(Protocol::FormularyBundleIdentifier));
    EquationAppController::sharedInstance().launchEquationServerApp();
    const bool inserted = QTest::qWaitFor([&] { return slide.count() == 4; }, 20000);
    const uint pid = QDBusConnection::sessionBus().interface()->servicePid(busName).value();
    const auto stopFormulary = qScopeGuard([&] {
        if (pid)
            ::kill(pid_t(pid), SIGTERM);
        QTest::qWaitFor(
            [&] { return !workspace.isApplicationRunningWithBundleIdentifier(Protocol::FormularyBundleIdentifier); },
            5000);
        workspace.setExecutablePathForBundleIdentifier(Protocol::FormularyBundleIdentifier, QString());
        qunsetenv("FORMULARY_SCRIPTED_ANSWER");
    });
    ASSERT_TRUE(inserted);
    auto *equation = dynamic_cast<TGEquation *>(slide.objectAtIndex(3));
    ASSERT_TRUE(equation);
    EXPECT_EQ(equation->mathData(), QByteArrayLiteral("x+1"));
    EXPECT_EQ(equation->origin(), QPointF(10, 10));
    EXPECT_FALSE(equation->image().isNull());

    // Running and an equation selected: its data goes along and the reply updates it.
    equation->select();
    EquationAppController::sharedInstance().launchEquationServerApp();
    EXPECT_TRUE(QTest::qWaitFor([&] { return equation->mathData() == QByteArrayLiteral("x+1x+1"); }, 10000));
    EXPECT_EQ(slide.count(), 4);
}

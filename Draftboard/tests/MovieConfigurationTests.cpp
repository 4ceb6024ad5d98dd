// Configuring a dynamic object: a saved configuration is an edit that undo takes back, a
// cancelled sheet changes nothing and is released.
#include "CanvasEditFixture.h"

#include "Draftboard/media/DynamicObjectConfiguration.h"
#include "Slidework/media/TGDynamicFlashObject.h"

#include <QCoreApplication>
#include <QUrl>

namespace {
class MovieConfigurationTest : public CanvasEditFixture
{
protected:
    // Without a Flash engine here, playing the object tells the user so.
    void SetUp() override
    {
        CanvasEditFixture::SetUp();
        for (int i = 0; i < 8; ++i)
            TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    }
    void TearDown() override
    {
        TGModal::clearQueuedAnswers();
        CanvasEditFixture::TearDown();
    }
};
} // namespace

TEST_F(MovieConfigurationTest, ASavedConfigurationIsAnEditThatUndoTakesBackAndACancelChangesNothing)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    auto object
        = std::make_unique<TGDynamicFlashObject>(QUrl::fromLocalFile(QStringLiteral("/media/quiz.tdo")), QPointF());
    object->setConfigurationData(QStringLiteral("<Config>1</Config>"));
    TGDynamicFlashObject *dynamicObject = object.get();
    addDirectly(slide, std::move(object));
    DynamicObjectConfiguration configuration(editor());

    configuration.changeTDOWithIDData(dynamicObject->screenObjectID(), QStringLiteral("<Config>2</Config>"));
    EXPECT_EQ(dynamicObject->configurationData(), QStringLiteral("<Config>2</Config>"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Configure TDO"));
    undo().undo();
    EXPECT_EQ(dynamicObject->configurationData(), QStringLiteral("<Config>1</Config>"));

    // Without a configuration movie there is no sheet; a cancelled end changes nothing.
    dynamicObject->select();
    configuration.configureTDO();
    EXPECT_EQ(configuration.tdoConfigDialog(), nullptr);
    configuration.tdoConfigDidEndReturnCodeContextInfo(nullptr, TGTDOConfigurationDialog::CancelledReturnCode, nullptr);
    EXPECT_EQ(dynamicObject->configurationData(), QStringLiteral("<Config>1</Config>"));
    QCoreApplication::processEvents();
}

// A picture of the editor's window with the question set-up panel in its control box and the
// colour panel beside it, written to the tests' output folder to look at.
#include "DraftboardFixture.h"

#include "Draftboard/panels/ColorPanel.h"
#include "Draftboard/panels/QuestionSetup.h"
#include "Draftboard/window/IntegratedWindow.h"
#include "Quizbase/TGQuestionTypeDefines.h"

#include <QColorDialog>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPushButton>

namespace {

// Puts the editor's window and the colour panel side by side in one PNG, and checks the state
// behind the picture as well. A two-question activity is loaded through the manager, its first
// question is handed to a set-up panel, and that panel goes into the window's control box. Both
// windows are then grabbed and painted onto one image. The colour panel is a shared instance, so
// the fixture releases it after each test, before the base fixture is torn down.
class PanelScreenshotTest : public DraftboardTest
{
protected:
    void TearDown() override
    {
        ColorPanel::releaseSharedInstance();
        DraftboardTest::TearDown();
    }
};

TEST_F(PanelScreenshotTest, windowWithTheColourAndQuestionSetupPanels)
{
    const QString activityID = addLibraryActivity(QStringLiteral("Panels"),
        questionXML(1, QStringLiteral("MultipleChoiceAD")) + questionXML(2, QStringLiteral("Numeric")));
    ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(activityID)));
    manager().setFocusToFirstQuestion();
    auto *window = qobject_cast<IntegratedWindow *>(slideController().integratedWindow());
    ASSERT_TRUE(window);
    // A maximised or full-screen state could override the size asked for next.
    window->setWindowState(Qt::WindowNoState);
    window->resize(1280, 800);

    auto setup = std::make_unique<QuestionSetup>();
    setup->setQuestion(manager().questionInFocus());
    // The window gets a plain pointer and the test keeps ownership, so the panel is taken out
    // again at the end, before it is destroyed.
    window->setControlsBoxView(setup.get());
    ColorPanel &colors = ColorPanel::sharedInstance();
    colors.selectColorTarget(ColorPanel::ColorTarget::FillColor);
    colors.showColorPanel();
    // Lets pending show and layout events run, so the grabs see the finished panels.
    QCoreApplication::processEvents();

    const QImage windowPicture = window->grab().toImage();
    const QImage panelPicture = colors.panelWindow()->grab().toImage();
    ASSERT_FALSE(windowPicture.isNull());
    ASSERT_FALSE(panelPicture.isNull());
    QImage picture(windowPicture.width() + panelPicture.width() + 16,
        std::max(windowPicture.height(), panelPicture.height()), QImage::Format_ARGB32);
    picture.fill(Qt::darkGray);
    {
        // The inner scope ends the painter before the image is saved.
        QPainter painter(&picture);
        painter.drawImage(0, 0, windowPicture);
        painter.drawImage(windowPicture.width() + 16, 0, panelPicture);
    }
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    ASSERT_TRUE(picture.save(QDir(output).filePath(QStringLiteral("panels-window.png"))));

    // The set-up panel sits in the window's control box and names the focused question's type.
    EXPECT_TRUE(setup->isVisible());
    EXPECT_TRUE(window->isAncestorOf(setup.get()));
    EXPECT_EQ(setup->questionTypePopUp()->text(),
        TGQuestionTypeDefines::titleForQuestionType(TGQuestionTypeDefines::MultipleChoiceAD));
    EXPECT_EQ(colors.panelWindow()->windowTitle(), QStringLiteral("Fill Color"));
    EXPECT_FALSE(slideController().slideHasBeenModified());
    window->setControlsBoxView(nullptr);
}

} // namespace

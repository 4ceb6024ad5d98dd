// A presentation of the sample activity from start to end, with this machine's own remote
// service and the editor's window, and a picture of it in full screen.
#include "DraftboardFixture.h"

#include "Draftboard/presentation/SlideNavigationController.h"
#include "Draftboard/presentation/UtilityControlManager.h"
#include "Draftboard/presentation/remote/TGLocalRemoteServiceClient.h"
#include "Draftboard/presentation/remote/TGPresentationSetupDialog.h"
#include "Draftboard/tree/SlideThumbnailLoader.h"
#include "Draftboard/tree/SlideTreeDataSource.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Widgetry/TGKeyPanel.h"
#include "Widgetry/TGMenuItemExtensions.h"
#include "Widgetry/TGToolbarController.h"
#include "Widgetry/TGToolbarItem.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QScreen>

namespace {

const QString kSampleActivityID = QStringLiteral("5A3F7C2E-8B14-4D6A-9E21-7C0B3D5F1A42");

class PresentationEndToEndTest : public DraftboardTest
{
protected:
    void SetUp() override
    {
        DraftboardTest::SetUp();
        RemoteSessionController::setRemoteServiceClientFactory([this] {
            auto client = std::make_unique<TGLocalRemoteServiceClient>(
                AppController::applicationName(), AppController::applicationBundleID());
            m_client = client.get();
            return client;
        });
        slideController().setLayersToIngratedView(true);
        const QString source = QStringLiteral(TG_DRAFTBOARD_SAMPLE_LIBRARY "/Activities/") + kSampleActivityID;
        const QString target = QDir(TGActivityFileManager::activitiesDirectory()).filePath(kSampleActivityID);
        ASSERT_TRUE(QDir().mkpath(target));
        for (const QString &name : QDir(source).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(source).filePath(name), QDir(target).filePath(name)));
        ASSERT_TRUE(manager().clientActivityLoadedAtPath(pathOf(kSampleActivityID)));
        manager().setFocusToFirstQuestion();
        slideController().setSlideHasBeenModified(false);
    }

    // The toolbar's present item, the set-up accepted as it stands, and the session begun.
    void presentFromTheToolbar()
    {
        // Presenting is offered on a question with answers (the sample starts with an information slide).
        manager().setFocusForQuestionAtIndex(1);
        TGToolbarItem *present = slideController().integratedToolbar()->itemWithTag(int(SlideToolTag::Present));
        ASSERT_TRUE(present);
        ASSERT_TRUE(present->isEnabled());
        present->trigger();
        ASSERT_TRUE(m_client);
        ASSERT_TRUE(QTest::qWaitFor([this] { return m_client->presentationSetupDialog() != nullptr; }, 5000));
        TGPresentationSetupDialog *setup = m_client->presentationSetupDialog();
        EXPECT_TRUE(setup->useRemotesCheckBox()->isChecked());
        setup->accept();
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return RemoteSessionController::sharedInstance().isInPresentation()
                    && QuestionManager::sharedInstance().questionInFocus()
                    && SlideController::sharedInstance()->isFullScreen();
            },
            5000));
    }
    static void pressKey(Qt::Key key)
    {
        QWidget *target = SlideController::sharedInstance()->slideLayerController()->contentWindow();
        ASSERT_TRUE(target);
        QTest::keyClick(target, key);
    }

    TGLocalRemoteServiceClient *m_client = nullptr;
};

} // namespace

TEST_F(PresentationEndToEndTest, TheSampleActivityPresentedQuestionByQuestion)
{
    const QString before = manager().questionsElement()->XMLString();
    ASSERT_EQ(manager().numberOfQuestions(), 4);
    presentFromTheToolbar();
    RemoteSessionController &session = RemoteSessionController::sharedInstance();
    // The first question is the sample's information slide: posed, but not open for answers.
    EXPECT_EQ(manager().indexOfQuestionInFocus(), 0);
    EXPECT_FALSE(session.isPosing());
    EXPECT_TRUE(SlideNavigationController::sharedInstance().isVisible());
    EXPECT_FALSE(slideController().integratedWindow()->isVisible());
    // The settings chosen are kept for the next set-up.
    EXPECT_FALSE(
        TGUserDefaults::standardUserDefaults().dictionaryForKey(TGPresentationSettings::DefaultsKey).isEmpty());

    // The presenter's clicker steps through the slides and on to each question.
    QList<int> visited { 0 };
    for (int press = 0; press < 12 && manager().indexOfQuestionInFocus() < 3; ++press) {
        const int index = manager().indexOfQuestionInFocus();
        const int slide = manager().questionInFocus()->indexOfSlideElementInFocus();
        pressKey(Qt::Key_PageDown);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return manager().indexOfQuestionInFocus() != index
                    || manager().questionInFocus()->indexOfSlideElementInFocus() != slide;
            },
            3000));
        if (visited.last() != manager().indexOfQuestionInFocus())
            visited << manager().indexOfQuestionInFocus();
    }
    EXPECT_EQ(visited, (QList<int> { 0, 1, 2, 3 }));
    // Every question was posed as it came, once.
    for (const LocalQuestion *question : manager().questions())
        EXPECT_EQ(m_client->posedQuestionWithID(question->questionID())->numberOfTimesPosed(), 1)
            << question->questionID();

    // Past the last slide the teacher is asked, and finishes.
    TGModal::clearPresentedRequests();
    TGModal::queueAnswer(TGModalAnswer::buttonAt(1));
    while (
        manager().questionInFocus()->indexOfSlideElementInFocus() < manager().questionInFocus()->numberOfSlides() - 1)
        manager().questionInFocus()->setFocusToSlideElementAtIndex(
            manager().questionInFocus()->indexOfSlideElementInFocus() + 1);
    pressKey(Qt::Key_PageDown);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.isInPresentation(); }, 3000));
    EXPECT_EQ(alertTitles(), QStringList { QStringLiteral("Last Slide in Presentation") });
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !m_client->isSessionInProgress() && !session.requestedEndSession(); }, 3000));

    // Back to the editor's window from the navigation panel's utility menu.
    SlideNavigationController &navigation = SlideNavigationController::sharedInstance();
    navigation.showNavigationPanel();
    ASSERT_TRUE(navigation.isVisible());
    QAction *leave = Widgetry::itemWithTag(navigation.utilityControl()->menu(), UtilityControl::ExitFullScreenTag);
    ASSERT_TRUE(leave);
    leave->trigger();
    EXPECT_FALSE(navigation.isVisible());
    EXPECT_TRUE(slideController().integratedWindow()->isVisible());
    EXPECT_FALSE(slideController().isFullScreen());
    EXPECT_TRUE(slideController().clientSlide());

    // Nothing was lost or changed by presenting it.
    EXPECT_EQ(manager().numberOfQuestions(), 4);
    EXPECT_EQ(manager().questionsElement()->XMLString(), before);
    EXPECT_FALSE(slideController().slideHasBeenModified());
    const TGXMLElement *element = manager().questionAtIndex(0)->primarySlideElement();
    EXPECT_FALSE(element->XMLString().contains(QStringLiteral("Locked")));
}

TEST_F(PresentationEndToEndTest, APictureOfTheFullScreenPresentation)
{
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return SlideController::sharedInstance()->slideTreeDataSource()->thumbnailLoader().isIdle(); }, 20000));
    presentFromTheToolbar();
    // The second question, open for answers, with the panel's full controls.
    pressKey(Qt::Key_PageDown);
    ASSERT_TRUE(QTest::qWaitFor([this] { return manager().indexOfQuestionInFocus() == 1; }, 3000));
    SlideNavigationController::sharedInstance().showWithMaximumControlsOffsetForMenuBar(
        SlideNavigationController::Controls::Maximum, SlideNavigationController::MenuBarOffset::None);
    QCoreApplication::processEvents();
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const TGKeyWindow *layers = slideController().slideLayerController()->baseWindow();
    const TGKeyPanel *panel = SlideNavigationController::sharedInstance().navigationPanel();
    ASSERT_TRUE(layers);
    ASSERT_TRUE(panel);

    // The screen as the class sees it: the slide's layers, the navigation panel above them.
    QImage picture(screen->geometry().size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.drawPixmap(layers->frame().topLeft(), const_cast<TGKeyWindow *>(layers)->grab());
    painter.drawPixmap(panel->frame().topLeft(), const_cast<TGKeyPanel *>(panel)->grab());
    painter.end();
    const QString output = qEnvironmentVariable("TG_TEST_OUTPUT_DIR", QStringLiteral(TG_DRAFTBOARD_TEST_OUTPUT));
    ASSERT_TRUE(QDir().mkpath(output));
    ASSERT_TRUE(picture.save(QDir(output).filePath(QStringLiteral("presentation-full-screen.png"))));

    // The slide fills the screen, its planet on the right; the panel sits at the top left with
    // its red stop button while the question is open for answers.
    const QRectF slide = layers->frame();
    EXPECT_GE(slide.width(), screen->availableGeometry().width() - 1);
    const QColor planet
        = picture.pixelColor(QPoint(int(slide.x() + slide.width() * 0.76), int(slide.y() + slide.height() * 0.5)));
    EXPECT_GT(planet.red(), planet.blue() + 30);
    const QRect frame = panel->frame().toRect();
    EXPECT_EQ(frame.topLeft(), QPoint(0, 0));
    int stopPixels = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y) {
        for (int x = frame.left(); x <= frame.right(); ++x) {
            const QColor color = picture.pixelColor(x, y);
            stopPixels += color.red() > 180 && color.green() < 90 && color.blue() < 90;
        }
    }
    EXPECT_GT(stopPixels, 20);
    RemoteSessionController::sharedInstance().endPresentation();
}

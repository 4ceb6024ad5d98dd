// The online tab showing a loopback content site, written as a picture to the test's output folder.
#include "OnlineWebFixture.h"

#include <QImage>
#include <QMainWindow>
#include <QTabWidget>

namespace {

// Loads a small page from the fixture's loopback server into the online tab and saves the whole
// main window as a PNG. The test writes the site address and the route first, then chooses the tab
// and waits for the load and for the paint, which are two separate moments. The page's one %1
// takes the address of the file behind the first Download link, and its header colour is what the
// test later looks for in the picture.
const QString kSitePage = QStringLiteral(R"(<!DOCTYPE html>
<html><head><style>
  body { margin: 0; font-family: 'DejaVu Sans', sans-serif; background: #f4f6f8; }
  header { background: rgb(32, 96, 160); color: white; padding: 14px 20px; font-size: 20px; }
  .item { background: white; margin: 12px 20px; padding: 12px 16px; border-radius: 6px;
          box-shadow: 0 1px 3px rgba(0,0,0,.2); }
  .item b { display: block; margin-bottom: 4px; }
  a { color: rgb(32, 96, 160); }
</style></head><body>
<header>Tanager Online &middot; Content</header>
<div class="item"><b>Solar System Unit</b>Activity package, 12 questions
  <a href="#" onclick="alert('%1,BrowsePackage,Solar System.tgp'); return false;">Download</a></div>
<div class="item"><b>Planet Photographs</b>Images for the unit <a href="#">Download</a></div>
<div class="item"><b>Fractions Review</b>Activity package, 20 questions <a href="#">Download</a></div>
</body></html>)");

} // namespace

TEST_F(OnlineWebTest, OnlineTabShowingTheContentSite)
{
    configuration[TanagerOnlineController::ContentSiteURLElementName] = site.url(QStringLiteral("/site")).toString();
    writeConfiguration();
    routes["/site"] = page(kSitePage.arg(site.url(QStringLiteral("/files/solar")).toString()));

    ContentController &controller = *ContentController::sharedInstance();
    QMainWindow *window = controller.archivistWindow();
    window->resize(960, 600);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TGWebView *view = TanagerOnlineController::sharedInstance()->onlineSearchWebView();
    bool loaded = false;
    // Connected before the tab is chosen, so the finish of the load cannot be missed.
    QObject::connect(view, &QWebEngineView::loadFinished, view, [&](bool ok) { loaded = ok; });
    controller.setSelectedContentTabTag(int(ContentTab::Online));
    ASSERT_TRUE(waitFor([&] { return loaded && view->url() == site.url(QStringLiteral("/site")); }));

    // The page is drawn once its header's colour shows in the window.
    QImage picture;
    // The point lies 20 from the right edge and 10 down, inside the header's 14px padding and away
    // from its text, so it meets plain background colour.
    const QPoint header = view->mapTo(window, QPoint(view->width() - 20, 10));
    ASSERT_TRUE(waitFor([&] {
        picture = window->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        // The grab is in device pixels while the point is in logical ones: at a ratio of 2, (900,
        // 60) is read at (1800, 120).
        return picture.pixelColor(header * ratio) == QColor(32, 96, 160);
    }));
    EXPECT_EQ(controller.archivistTabView()->currentWidget(),
        TanagerOnlineController::sharedInstance()->onlineSearchTabViewItem());
    EXPECT_EQ(picture.size() / picture.devicePixelRatio(), QSize(960, 600));
    const QString folder = QStringLiteral(TG_SCREENSHOT_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(picture.save(folder + QStringLiteral("/ArchivistOnlineTab.png")));
}

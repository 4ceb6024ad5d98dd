// Glass mode's screen capture on Wayland: the desktop portal's screenshot call, answered by a
// portal of the test's own on the session bus.
#include "Draftboard/window/ScreenGrabber.h"

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace {

// The tests let the real grabber call a fake portal over the session bus and compare the picture
// it returns with known colours. The fake takes the portal's service name, writes a two-coloured
// picture to a temporary folder and sends the file's address in a later signal. Fake and grabber
// share one thread, so the grabber has to process events while it waits, or neither call nor
// signal would be handled. The service and object must be registered before a grabber is used.
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// A portal that answers every screenshot request, after its call has returned, with a picture
// of the whole desktop: the left half red, the right half blue.
class FakeScreenshotPortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")

public:
    // The connection is a handle to a shared one, so the reply signal leaves from the same
    // connection that owns the service name.
    FakeScreenshotPortal(const QDBusConnection &connection, const QSize &desktop, const QString &folder)
        : m_connection(connection)
        , m_desktop(desktop)
        , m_folder(folder)
    {
    }
    // The code sent with the reply: 0 means success, any other value that no picture was granted.
    // It is read when the signal is sent, so a test sets it before the capture.
    uint response = 0;
    QStringList tokens;
    QList<QVariantMap> optionsReceived;

public Q_SLOTS:
    // The slot's name and its first two parameters form the D-Bus method. Qt fills in the trailing
    // message parameter itself, and it is needed here to learn who called.
    QDBusObjectPath Screenshot(const QString &, const QVariantMap &options, const QDBusMessage &message)
    {
        optionsReceived << options;
        // The caller chooses this token, which lets it work out the request's path and listen
        // there before the reply can come.
        const QString token = options.value(QStringLiteral("handle_token")).toString();
        tokens << token;
        // The request path contains the caller's unique bus name without its colon and with
        // underscores for dots, so :1.42 becomes 1_42. With any other spelling the grabber would
        // listen on a different path and never get the signal.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
        QImage picture(m_desktop, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // Only columns below half the width turn red. In a picture 800 wide these are 0 to 399,
        // and 400 is the first blue one.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width() / 2; ++x)
                picture.setPixel(x, y, qRgb(255, 0, 0));
        // Each request writes to the same file name, so a later picture replaces the earlier one.
        const QString file = m_folder + QStringLiteral("/Screenshot.png");
        picture.save(file);
        // The delay lets the method return its request path first, as a portal answers by signal
        // after the call. The path and file are captured by value because the locals are gone by
        // then.
        QTimer::singleShot(10, this, [this, request, file] {
            QDBusMessage signal = QDBusMessage::createSignal(
                request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            // The address is sent for a refusal too, and the file exists, so a grabber that
            // ignored the response code would return a picture.
            signal << response << QVariantMap { { QStringLiteral("uri"), QUrl::fromLocalFile(file).toString() } };
            m_connection.send(signal);
        });
        return QDBusObjectPath(request);
    }

private:
    QDBusConnection m_connection;
    QSize m_desktop;
    QString m_folder;
};

// Puts the fake portal on the session bus for each test and takes it off again. It needs a running
// session bus and a primary screen.
class PortalScreenGrabberTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_connection.isConnected());
        m_screen = QGuiApplication::primaryScreen();
        ASSERT_TRUE(m_screen);
        // The picture covers the virtual desktop of all screens, not just the primary one, so the
        // grabber has something to cut from.
        m_portal
            = std::make_unique<FakeScreenshotPortal>(m_connection, m_screen->virtualGeometry().size(), m_folder.path());
        // This fails when another process on the bus already owns the name, so the tests need a
        // bus without a running desktop portal.
        ASSERT_TRUE(m_connection.registerService(kPortalService));
        ASSERT_TRUE(m_connection.registerObject(kPortalPath, m_portal.get(), QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        // The object leaves the bus before it is deleted, so no call can reach a dead portal, and
        // the connection is closed last.
        m_connection.unregisterObject(kPortalPath);
        m_connection.unregisterService(kPortalService);
        m_portal.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
    }

    // A named connection of the fake's own, separate from the default session bus connection.
    QDBusConnection m_connection
        = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-portal"));
    // Deleted with its pictures when the fixture goes away.
    QTemporaryDir m_folder;
    QScreen *m_screen = nullptr;
    std::unique_ptr<FakeScreenshotPortal> m_portal;
};

} // namespace

TEST_F(PortalScreenGrabberTest, TheCaptureIsThePortalsPictureCutToTheScreensArea)
{
    const QRect desktop = m_screen->virtualGeometry();
    // The right half of the screen: all blue, at the screen's size.
    const QRect rightHalf(desktop.x() + desktop.width() / 2, desktop.y(), desktop.width() / 2, desktop.height());
    PortalScreenGrabber grabber;
    const QImage picture = grabber.imageForScreenRect(m_screen, rightHalf);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), rightHalf.size());
    // The first column lies next to the red half, so a cut placed too far left would show red
    // here.
    EXPECT_EQ(QColor(picture.pixel(0, 0)), QColor(Qt::blue));
    EXPECT_EQ(QColor(picture.pixel(picture.width() - 1, picture.height() - 1)), QColor(Qt::blue));
    ASSERT_EQ(m_portal->optionsReceived.size(), 1);
    EXPECT_EQ(m_portal->optionsReceived.first().value(QStringLiteral("interactive")).toBool(), false);

    // Each request has a token of its own.
    EXPECT_FALSE(grabber.imageForScreenRect(m_screen, desktop).isNull());
    ASSERT_EQ(m_portal->tokens.size(), 2);
    EXPECT_NE(m_portal->tokens.at(0), m_portal->tokens.at(1));
}

// Any picture the portal may have written is of no use once the response code is not 0; the result
// must be a null image.
TEST_F(PortalScreenGrabberTest, ARefusedCaptureGivesNoPicture)
{
    m_portal->response = 1; // the user cancelled
    PortalScreenGrabber grabber;
    EXPECT_TRUE(grabber.imageForScreenRect(m_screen, m_screen->geometry()).isNull());
}

#include "ScreenGrabberTests.moc"

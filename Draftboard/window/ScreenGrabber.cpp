#include "Draftboard/window/ScreenGrabber.h"

#include "Draftboard/TGDraftboardLog.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// Receives the portal's one Response signal of a request.
class PortalResponse : public QObject
{
    Q_OBJECT

public:
    uint response = 2; // "ended in another way" until an answer arrives
    QVariantMap results;
    bool answered = false;

public Q_SLOTS:
    void handleResponse(uint code, const QVariantMap &values)
    {
        response = code;
        results = values;
        answered = true;
        Q_EMIT done();
    }

Q_SIGNALS:
    void done();
};

// The object path the portal gives a request with this token, known before the call so that the
// answer cannot arrive before we listen for it.
QString requestPathForToken(const QDBusConnection &bus, const QString &token)
{
    QString sender = bus.baseService();
    sender.remove(0, 1); // the leading ':'
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace

std::unique_ptr<ScreenGrabber> ScreenGrabber::newPlatformGrabber()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return std::make_unique<PortalScreenGrabber>();
    return std::make_unique<RootWindowScreenGrabber>();
}

QImage RootWindowScreenGrabber::imageForScreenRect(QScreen *screen, const QRect &rect)
{
    if (!screen)
        return QImage();
    // grabWindow takes coordinates relative to the screen.
    const QRect local = rect.translated(-screen->geometry().topLeft());
    return screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
}

QImage PortalScreenGrabber::imageForScreenRect(QScreen *screen, const QRect &rect)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !screen)
        return QImage();
    const QString token = QStringLiteral("draftboard%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QStringList requestPaths { requestPathForToken(bus, token) };
    PortalResponse answer;
    const auto listen = [&bus, &answer](const QString &path) {
        bus.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), &answer,
            SLOT(handleResponse(uint, QVariantMap)));
    };
    // Listening first: the answer may come before the call returns.
    listen(requestPaths.first());

    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kScreenshotInterface, QStringLiteral("Screenshot"));
    const QVariantMap options { { QStringLiteral("handle_token"), token }, { QStringLiteral("interactive"), false },
        { QStringLiteral("modal"), false } };
    call << QString() << options;
    // The event loop keeps running meanwhile (the portal may ask the user); input waits.
    QEventLoop loop;
    bool failed = false;
    QDBusPendingCallWatcher watcher(bus.asyncCall(call, ResponseTimeout));
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
        const QDBusPendingReply<QDBusObjectPath> reply = watcher;
        if (reply.isError()) {
            qCWarning(lcDraftboard) << "Screen capture through the desktop portal failed:" << reply.error().message();
            failed = true;
            loop.quit();
            return;
        }
        // An older portal answers on a path of its own choosing.
        const QString path = reply.value().path();
        if (!requestPaths.contains(path)) {
            requestPaths << path;
            listen(path);
        }
    });
    QObject::connect(&answer, &PortalResponse::done, &loop, &QEventLoop::quit);
    QTimer::singleShot(ResponseTimeout, &loop, &QEventLoop::quit);
    if (!answer.answered)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    for (const QString &path : std::as_const(requestPaths))
        bus.disconnect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), &answer,
            SLOT(handleResponse(uint, QVariantMap)));

    if (failed)
        return QImage();
    if (!answer.answered || answer.response != 0) {
        qCWarning(lcDraftboard) << "The desktop portal took no screen capture, response" << answer.response;
        return QImage();
    }
    const QUrl uri(answer.results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile()) {
        qCWarning(lcDraftboard) << "The desktop portal's screen capture is not a local file:" << uri;
        return QImage();
    }
    const QImage whole(uri.toLocalFile());
    if (whole.isNull())
        return whole;
    // The portal captures the whole desktop: cut out the screen's area, in the picture's pixels.
    const QRect desktop = screen->virtualGeometry();
    const qreal scaleX = desktop.width() > 0 ? qreal(whole.width()) / desktop.width() : 1.0;
    const qreal scaleY = desktop.height() > 0 ? qreal(whole.height()) / desktop.height() : 1.0;
    const QRect area = rect.translated(-desktop.topLeft());
    return whole.copy(
        QRectF(area.x() * scaleX, area.y() * scaleY, area.width() * scaleX, area.height() * scaleY).toAlignedRect());
}

#include "ScreenGrabber.moc"

#include "FlashKit/ESFlashEngine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWebEngineProfile>

#include <unistd.h>

ESFlashEngine &ESFlashEngine::sharedInstance()
{
    // Never deleted: widgets must not outlive the application, and the process ends with it.
    static ESFlashEngine *engine = new ESFlashEngine;
    return *engine;
}

ESFlashEngine::ESFlashEngine() = default;

bool ESFlashEngine::isHeadless()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")
        || platform == QLatin1String("vnc");
}

void ESFlashEngine::prepareWebEngine()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto add = [&flags](const QByteArray &flag) {
        if (!flags.split(' ').contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + flag;
    };
    if (geteuid() == 0)
        add("--no-sandbox");
    if (isHeadless())
        add("--disable-gpu");
    // The engine's sounds start with the movie, not with a click.
    add("--autoplay-policy=no-user-gesture-required");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

QWebEngineProfile *ESFlashEngine::profile()
{
    prepareWebEngine();
    // Off the record: no cache, cookies or storage on disk.
    return QWebEngineProfile::defaultProfile();
}

QWidget *ESFlashEngine::parkingWindow()
{
    if (!m_parkingWindow) {
        m_parkingWindow = new QWidget;
        m_parkingWindow->setAttribute(Qt::WA_DontShowOnScreen);
        m_parkingWindow->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        m_parkingWindow->resize(16, 16);
        m_parkingWindow->show();
    }
    return m_parkingWindow;
}

ESFlashEngine::WaitScope::WaitScope()
{
    ++sharedInstance().m_waits;
}

ESFlashEngine::WaitScope::~WaitScope()
{
    ESFlashEngine &engine = sharedInstance();
    if (--engine.m_waits == 0 && !engine.m_pending.isEmpty())
        QTimer::singleShot(0, &engine, [&engine] { engine.flush(); });
}

void ESFlashEngine::deliver(QObject *context, const std::function<void()> &call)
{
    m_pending.append({ QPointer<QObject>(context), call });
    // Never from inside the web channel's own message handling: the call may delete the page.
    QTimer::singleShot(0, this, [this] { flush(); });
}

void ESFlashEngine::flush()
{
    while (!isWaiting() && !m_pending.isEmpty()) {
        const PendingCall next = m_pending.takeFirst();
        if (next.context)
            next.call();
    }
}

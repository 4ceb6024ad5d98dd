/*
 * A widget that forwards movie work to a player it owns and keeps the load and play state itself.
 * The constructor picks the player once, from the shared factory or else the plug-in path, so
 * changing either later leaves existing views as they are. Calls into the movie go down to the
 * player, calls from the movie come up through callHostFunction to the delegate, and show, hide
 * and resize events are passed on so that the player can follow.
 */
#include "FlashKit/ESFlashView.h"

#include "FlashKit/ESFlashPlayer.h"
#include "FlashKit/ESWebFlashPlayer.h"
#include "FlashKit/TGFlashKitLog.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

QString &sharedPluginPath()
{
    static QString path;
    return path;
}

ESFlashView::PlayerFactory &sharedPlayerFactory()
{
    static ESFlashView::PlayerFactory factory;
    return factory;
}

} // namespace

ESFlashView::ESFlashView(const QRectF &frame, QWidget *parent)
    : QWidget(parent)
{
    // Rounds outward to whole pixels: x 0.5 with width 10 becomes x 0 with width 11.
    setGeometry(frame.toAlignedRect());
    if (const PlayerFactory &factory = sharedPlayerFactory())
        m_player = factory(this);
    else if (!sharedPluginPath().isEmpty())
        m_player = std::make_unique<ESWebFlashPlayer>(this, sharedPluginPath());
}

// Defined here because unique_ptr needs the complete ESFlashPlayer type to delete it, and the
// header only declares that class.
ESFlashView::~ESFlashView() = default;

void ESFlashView::setPluginPath(const QString &path)
{
    sharedPluginPath() = path;
}

QString ESFlashView::pluginPath()
{
    return sharedPluginPath();
}

void ESFlashView::setPlayerFactory(const PlayerFactory &factory)
{
    sharedPlayerFactory() = factory;
}

void ESFlashView::setTransparent(bool transparent)
{
    m_transparent = transparent;
    setAttribute(Qt::WA_TranslucentBackground, transparent);
    update();
}

bool ESFlashView::loadMovieAtURLWithBaseURL(const QByteArray &data, const QUrl &url, const QUrl &baseURL)
{
    m_movieURL = url;
    // Cleared before the load, so code that runs while it waits sees neither a loaded nor a
    // playing movie.
    m_playing = false;
    m_movieLoaded = false;
    // Loading may wait in the event loop, where the view can be released.
    const QPointer<ESFlashView> self(this);
    const bool loaded = m_player && m_player->loadMovie(data, url, baseURL);
    // With the view gone, its members may no longer be touched, not even to store the result.
    if (!self)
        return false;
    m_movieLoaded = loaded;
    if (!m_player)
        qCInfo(lcFlashKit).noquote() << QStringLiteral("No Flash Player to load \"%1\".").arg(url.toString());
    return m_movieLoaded;
}

void ESFlashView::play()
{
    if (!m_player)
        return;
    m_player->play();
    m_playing = true;
}

void ESFlashView::stopPlay()
{
    if (m_player)
        m_player->stopPlay();
    m_playing = false;
}

QImage ESFlashView::snapshotOriginalSize()
{
    return m_player ? m_player->snapshotOriginalSize() : QImage();
}

std::array<qint32, 4> ESFlashView::originalRect() const
{
    return m_player ? m_player->originalRect() : std::array<qint32, 4> { 0, 0, 0, 0 };
}

QString ESFlashView::callFunction(const QString &request)
{
    return m_player ? m_player->callFunction(request) : QString();
}

QString ESFlashView::callHostFunction(const QString &request)
{
    return m_delegate ? m_delegate->flashViewCallFunction(this, request) : QString();
}

void ESFlashView::paintEvent(QPaintEvent *event)
{
    // Nothing is painted, so what lies behind the view shows through.
    if (m_transparent)
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), Qt::white);
}

void ESFlashView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_player)
        m_player->viewDidChange();
}

void ESFlashView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_player)
        m_player->viewDidChange();
}

void ESFlashView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_player)
        m_player->viewDidChange();
}

/*
 * Plays a Flash movie in a web page: the movie's bytes go as base64 into the page's tgHost object,
 * and news comes back over a web channel to a bridge object. loadMovie reads the movie's
 * rectangle, gets a started page through ensurePage, sends the movie and waits for the numbered
 * answer. Calls into the movie run a script and wait for its result; calls out of it are queued in
 * the shared engine object. Waiting runs a nested event loop, in which the player itself can be
 * released. The web view moves between the Flash view and an off-screen window as the Flash view
 * is shown or hidden.
 */
#include "FlashKit/ESWebFlashPlayer.h"

#include "FlashKit/ESExternalInterface.h"
#include "FlashKit/ESFlashEngine.h"
#include "FlashKit/ESFlashView.h"
#include "FlashKit/TGFlashKitLog.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtEndian>

namespace ESWebFlashPlayerDetail {

// What the engine's page may call: its news and the movie's ExternalInterface calls, handed to
// the player that has the page (none while the page waits as the spare).
class PageBridge : public QObject
{
    Q_OBJECT

public:
    // The parent is the web view: bridgeOfView finds the bridge among the view's direct children,
    // and the view's destruction takes the bridge with it.
    explicit PageBridge(QObject *parent)
        : QObject(parent)
    {
    }

    void setPlayer(ESWebFlashPlayer *player) { m_player = player; }
    bool isReady() const { return m_ready; }
    bool hasFailed() const { return m_failed; }
    // A failure is never taken back: takeEngineView throws such a spare away, and ensurePage gives
    // up on the page unless it has reported ready.
    void setFailed()
    {
        m_failed = true;
        Q_EMIT changed();
    }

public Q_SLOTS:
    void pageReady()
    {
        m_ready = true;
        Q_EMIT changed();
    }
    void movieLoaded(int loadNumber, bool loaded, const QString &detail)
    {
        if (m_player)
            m_player->movieDidLoad(loadNumber, loaded, detail);
        Q_EMIT changed();
    }
    void movieCalled(const QString &name, const QString &argumentsJSON)
    {
        if (m_player)
            m_player->movieDidCall(name, argumentsJSON);
    }

Q_SIGNALS:
    void changed();

private:
    // Null for a spare page and after the player is deleted; what the page reports then reaches no
    // player.
    QPointer<ESWebFlashPlayer> m_player;
    bool m_ready = false;
    bool m_failed = false;
};

// Keeps the page where it was loaded and hands its console to the log.
class EnginePage : public QWebEnginePage
{
public:
    EnginePage(QWebEngineProfile *profile, const QUrl &hostURL, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_hostURL(hostURL)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // The page itself may only load hostURL, which makeEngineView's own load needs; frames
        // inside it are not limited.
        return !isMainFrame || url == m_hostURL;
    }
    // The engine's errors only; it reports much else as it goes.
    void javaScriptConsoleMessage(
        JavaScriptConsoleMessageLevel level, const QString &message, int line, const QString &source) override
    {
        if (level == ErrorMessageLevel)
            qCInfo(lcFlashKit).noquote() << QStringLiteral("Flash engine: %1 (%2:%3)").arg(message, source).arg(line);
    }

private:
    QUrl m_hostURL;
};

} // namespace ESWebFlashPlayerDetail

using ESWebFlashPlayerDetail::EnginePage;
using ESWebFlashPlayerDetail::PageBridge;

namespace {

QString jsString(const QString &text)
{
    // A JSON string is a JavaScript string literal.
    const QByteArray json = QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact);
    // The text was wrapped in a one-element array, as QJsonDocument holds only an array or object
    // at the top. For hi the compact JSON is six characters long, and taking four from position 1
    // drops the brackets but keeps the quotes.
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// The RECT at the start of a header's body: five bits of size, then four signed fields.
std::array<qint32, 4> readRect(const QByteArray &bytes)
{
    const auto bit = [&bytes](int index) { return (quint8(bytes.at(index / 8)) >> (7 - index % 8)) & 1; };
    int position = 0;
    const auto read = [&](int bits) {
        quint32 value = 0;
        for (int i = 0; i < bits; ++i)
            value = (value << 1) | quint32(bit(position++));
        return value;
    };
    const int bits = int(read(5));
    // The size is 0 to 31. With 15 the record takes 5 + 4 * 15 = 65 bits, so nine bytes must be
    // there; a shorter header gives the zero rectangle.
    if (bits == 0 || 5 + 4 * bits > bytes.size() * 8)
        return { 0, 0, 0, 0 };
    std::array<qint32, 4> fields {};
    for (qint32 &field : fields) {
        quint32 value = read(bits);
        // With five bits, 31 has its top bit (16) set, and filling the bits above gives -1.
        // Otherwise a negative edge would be read as a large positive one.
        if (value & (1u << (bits - 1)))
            value |= ~((1u << bits) - 1); // sign extension
        field = qint32(value);
    }
    // Stored as left, right, top, bottom; answered as top, left, bottom, right.
    return { fields[2], fields[0], fields[3], fields[1] };
}

PageBridge *bridgeOfView(const QWebEngineView *view)
{
    return view ? view->findChild<PageBridge *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// A web view with the engine's page, loading, in the hidden window.
QWebEngineView *makeEngineView(const QString &enginePath)
{
    const QUrl hostURL = QUrl::fromLocalFile(QDir(enginePath).filePath(QStringLiteral("host.html")));
    ESFlashEngine &engine = ESFlashEngine::sharedInstance();
    auto *view = new QWebEngineView(engine.parkingWindow());
    auto *bridge = new PageBridge(view);
    auto *page = new EnginePage(engine.profile(), hostURL, view);
    // The engine's page reads the engine's own files beside it.
    page->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    page->setBackgroundColor(Qt::transparent);
    auto *channel = new QWebChannel(page);
    channel->registerObject(QStringLiteral("host"), bridge);
    page->setWebChannel(channel);
    QFile channelScript(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (channelScript.open(QIODevice::ReadOnly)) {
        QWebEngineScript script;
        script.setName(QStringLiteral("qwebchannel"));
        script.setSourceCode(QString::fromUtf8(channelScript.readAll()));
        // Runs before the page's own scripts and in the same world, so they find the channel's
        // code defined.
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        page->scripts().insert(script);
    }
    view->setPage(page);
    view->setContextMenuPolicy(Qt::NoContextMenu);
    // A load that finishes well is not yet a started engine: only the page's own pageReady call
    // says so. A failed load is noted at once, so a wait needn't run to its timeout.
    QObject::connect(page, &QWebEnginePage::loadFinished, bridge, [bridge](bool ok) {
        if (!ok)
            bridge->setFailed();
    });
    view->setGeometry(0, 0, 100, 100);
    view->show();
    page->load(hostURL);
    return view;
}

// One page made ahead, with the engine started in it, so that the next movie's view needn't
// wait for a page of its own.
struct SparePage
{
    QPointer<QWebEngineView> view;
    QString enginePath;
    // True while the timer that makes the spare has still to fire, so several loads in a row queue
    // only one.
    bool scheduled = false;
};

SparePage &sparePage()
{
    static SparePage spare;
    return spare;
}

// Hands the spare over at most once; it may still be loading, and ensurePage waits for that. One
// made for another folder or marked as failed is deleted, and a new page is made instead.
QWebEngineView *takeEngineView(const QString &enginePath)
{
    SparePage &spare = sparePage();
    QWebEngineView *view = spare.view;
    spare.view = nullptr;
    if (view && (spare.enginePath != enginePath || bridgeOfView(view)->hasFailed())) {
        delete view;
        view = nullptr;
    }
    return view ? view : makeEngineView(enginePath);
}

void prepareSparePage(const QString &enginePath)
{
    SparePage &spare = sparePage();
    if (spare.scheduled || (spare.view && spare.enginePath == enginePath))
        return;
    spare.scheduled = true;
    // Once the current work is done.
    QTimer::singleShot(0, &ESFlashEngine::sharedInstance(), [enginePath] {
        SparePage &later = sparePage();
        later.scheduled = false;
        if (later.view)
            return;
        later.enginePath = enginePath;
        later.view = makeEngineView(enginePath);
        PageBridge *bridge = bridgeOfView(later.view);
        // A first movie starts the engine in the page (the long part of a first load).
        QObject::connect(bridge, &PageBridge::changed, later.view, [view = later.view.data(), bridge] {
            // The signal also fires for failures and load answers, so the property limits the
            // warm-up to one run. The connection stays when a player takes the view, so a page
            // taken early is still warmed up once it is ready.
            if (bridge->isReady() && !view->property("warmed").toBool()) {
                view->setProperty("warmed", true);
                view->page()->runJavaScript(QStringLiteral("tgHost.warmUp('canvas');"), QWebEngineScript::MainWorld);
            }
        });
    });
}

} // namespace

ESWebFlashPlayer::ESWebFlashPlayer(ESFlashView *view, const QString &enginePath)
    : m_view(view)
    , m_enginePath(enginePath)
{
}

ESWebFlashPlayer::~ESWebFlashPlayer()
{
    // Takes the page, bridge and channel with it, whether the view sits in the Flash view or in
    // the parking window.
    delete m_webView.data();
}

QWebEngineView *ESWebFlashPlayer::webView() const
{
    return m_webView;
}

QString ESWebFlashPlayer::flashPlayerVersion()
{
    return QStringLiteral("32.0.0");
}

// Null means the data is not a movie. Four zeros can mean a movie whose rectangle can't be read
// here, and loadMovie then asks the engine for it.
std::optional<std::array<qint32, 4>> ESWebFlashPlayer::movieRectOfData(const QByteArray &data)
{
    // Bytes 0 to 2 are the signature, byte 3 the version, 4 to 7 the length, and the body with the
    // rectangle starts at 8. Nine bytes leave one body byte, enough for the rectangle's five-bit
    // size field.
    if (data.size() < 9)
        return std::nullopt;
    const QByteArray signature = data.left(3);
    // Seventeen bytes hold the largest rectangle: 5 + 4 * 31 = 129 bits.
    if (signature == "FWS")
        return readRect(data.mid(8, 17));
    if (signature == "CWS") {
        // qUncompress wants the length first; only the header is needed, the rest may be cut.
        const quint32 length = qFromLittleEndian<quint32>(data.constData() + 4);
        QByteArray zipped(4, '\0');
        // The stored length counts the eight header bytes, which are not compressed: 1000 gives a
        // prefix of 992. qMax keeps a length below 8 from wrapping round to a huge number.
        qToBigEndian<quint32>(qMax<quint32>(length, 8) - 8, zipped.data());
        const QByteArray body = qUncompress(zipped + data.mid(8));
        if (body.size() < 2)
            return std::nullopt;
        return readRect(body.left(17));
    }
    if (signature == "ZWS")
        return std::array<qint32, 4> { 0, 0, 0, 0 };
    return std::nullopt;
}

bool ESWebFlashPlayer::ensurePage()
{
    // Ready is tested first, so a page that timed out but reported later still serves the next
    // load.
    if (m_bridge && m_bridge->isReady())
        return true;
    if ((m_bridge && m_bridge->hasFailed()) || !m_view)
        return false;
    if (!m_webView) {
        m_webView = takeEngineView(m_enginePath);
        m_bridge = bridgeOfView(m_webView);
        m_bridge->setPlayer(this);
        m_webView->installEventFilter(this);
        // Children made before the filter was installed send no ChildAdded any more.
        for (QObject *child : m_webView->children())
            watchForMouse(child);
        placeWebView();
    }
    const auto settled = [this] { return !m_bridge || m_bridge->isReady() || m_bridge->hasFailed(); };
    const QPointer<ESWebFlashPlayer> self(this);
    const bool started = waitUntil(settled, pageTimeoutMilliseconds);
    if (!self)
        return false; // released meanwhile
    if (!started || !m_bridge || m_bridge->hasFailed()) {
        qCWarning(lcFlashKit).noquote()
            << QStringLiteral("The Flash engine's page in \"%1\" did not start.").arg(m_enginePath);
        // Remembered, so that the next load does not sit through the whole timeout again.
        if (m_bridge && !m_bridge->hasFailed())
            m_bridge->setFailed();
        return false;
    }
    return true;
}

// Runs a nested event loop until done() holds, the time is up or the player is deleted. The
// bridge's changed signal only ends one pass of the loop; the condition is then tested again, so
// news about something else just starts another pass. The WaitScope holds back calls from movies
// until the outermost wait has ended. True only when the player still exists and done() holds.
bool ESWebFlashPlayer::waitUntil(const std::function<bool()> &done, int milliseconds)
{
    if (done())
        return true;
    const QPointer<ESWebFlashPlayer> self(this);
    const ESFlashEngine::WaitScope scope;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (m_bridge)
        connect(m_bridge, &PageBridge::changed, &loop, &QEventLoop::quit);
    timer.start(milliseconds);
    // The pointer is tested first, because done() may read the player's members. User input stays
    // queued meanwhile, so a click can't start another action in the middle of this one.
    while (self && !done() && timer.isActive())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return self && done();
}

std::optional<QVariant> ESWebFlashPlayer::evaluate(const QString &script, int milliseconds)
{
    if (!m_webView)
        return std::nullopt;
    // Shared with the callback: the call may outlive this wait.
    auto result = std::make_shared<std::optional<QVariant>>();
    const QPointer<PageBridge> bridge(m_bridge);
    m_webView->page()->runJavaScript(script, QWebEngineScript::MainWorld, [result, bridge](const QVariant &value) {
        *result = value;
        // The wait wakes only on this signal or its timer, so the answer has to raise the signal
        // itself.
        if (bridge)
            Q_EMIT bridge->changed();
    });
    if (!waitUntil([result] { return result->has_value(); }, milliseconds))
        return std::nullopt;
    return *result;
}

// Sends a script without waiting for a result. Before the page is ready the script is dropped, so
// play() ahead of the first load does nothing.
void ESWebFlashPlayer::run(const QString &script)
{
    if (m_webView && m_bridge && m_bridge->isReady())
        m_webView->page()->runJavaScript(script, QWebEngineScript::MainWorld);
}

bool ESWebFlashPlayer::loadMovie(const QByteArray &data, const QUrl &url, const QUrl &baseURL)
{
    m_movieLoaded = false;
    const std::optional<std::array<qint32, 4>> rect = movieRectOfData(data);
    if (!rect) {
        qCWarning(lcFlashKit).noquote() << QStringLiteral("\"%1\" is not a Flash movie.").arg(url.toString());
        return false;
    }
    m_rect = *rect;
    placeWebView();
    const QPointer<ESWebFlashPlayer> self(this);
    if (!ensurePage() || !self)
        return false;

    // The page sends this number back with its answer, which lets movieDidLoad tell this load from
    // earlier ones.
    const int loadNumber = ++m_loadNumber;
    QJsonObject options;
    options.insert(QStringLiteral("transparent"), m_view && m_view->isTransparent());
    options.insert(QStringLiteral("scale"), QStringLiteral("exactfit"));
    options.insert(QStringLiteral("fileName"), url.fileName().isEmpty() ? QStringLiteral("movie.swf") : url.fileName());
    // Relative addresses only resolve against a base the caller names (the movie's own folder
    // is not offered to it).
    if (baseURL.isValid() && !baseURL.isEmpty())
        options.insert(QStringLiteral("base"), baseURL.toString());
    // The 2D canvas: its picture can be read back for posters (a GPU canvas's can't).
    options.insert(QStringLiteral("renderer"), QStringLiteral("canvas"));
    // Base64 has no quotes, backslashes or percent signs, so it fits between the single quotes as
    // it is, and the next arg call finds nothing to replace in it.
    run(QStringLiteral("tgHost.load(%1, '%2', %3);")
            .arg(loadNumber)
            .arg(QString::fromLatin1(data.toBase64()))
            .arg(QString::fromUtf8(QJsonDocument(options).toJson(QJsonDocument::Compact))));
    // At least, not equal: if load 3 starts while load 2 waits, only the answer to 3 is recorded,
    // and it ends the wait for 2 as well.
    const bool answered
        = waitUntil([this, loadNumber] { return m_answeredLoadNumber >= loadNumber; }, movieTimeoutMilliseconds);
    if (!self)
        return false;
    prepareSparePage(m_enginePath);
    if (!answered)
        qCWarning(lcFlashKit).noquote()
            << QStringLiteral("The Flash engine did not load \"%1\" in time.").arg(url.toString());
    if (m_movieLoaded && m_rect == std::array<qint32, 4> { 0, 0, 0, 0 }) {
        // Only the engine read the header (an LZMA file).
        if (const auto metadata = evaluate(QStringLiteral("tgHost.metadata()"), callTimeoutMilliseconds)) {
            const QJsonObject object = QJsonDocument::fromJson(metadata->toString().toUtf8()).object();
            // The engine gives pixels, and a pixel is 20 twips: 550 by 400 becomes top 0, left 0,
            // bottom 8000, right 11000.
            m_rect = { 0, 0, qint32(object.value(QStringLiteral("height")).toDouble() * 20),
                qint32(object.value(QStringLiteral("width")).toDouble() * 20) };
            placeWebView();
        }
    }
    return m_movieLoaded;
}

void ESWebFlashPlayer::play()
{
    run(QStringLiteral("tgHost.play();"));
}

void ESWebFlashPlayer::stopPlay()
{
    run(QStringLiteral("tgHost.stop();"));
}

QImage ESWebFlashPlayer::snapshotOriginalSize()
{
    if (!m_movieLoaded)
        return QImage();
    // The engine's own canvas: a grab of the view may still show an older frame for a moment
    // after the view was shown or moved.
    const std::optional<QVariant> dataURL = evaluate(QStringLiteral("tgHost.snapshot()"), callTimeoutMilliseconds);
    const QString text = dataURL ? dataURL->toString() : QString();
    // The picture is the base64 text after the data URL's first comma. Without an answer there is
    // no comma, and the image stays null.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    QImage frame;
    if (comma > 0)
        frame.loadFromData(QByteArray::fromBase64(text.mid(comma + 1).toLatin1()), "PNG");
    const QSize size((m_rect[3] - m_rect[1]) / 20, (m_rect[2] - m_rect[0]) / 20);
    if (!frame.isNull() && !size.isEmpty() && frame.size() != size)
        frame = frame.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return frame;
}

// An empty string stands for a call without a result: malformed, no movie loaded, no such
// function, an error in it or no answer in time. A function that returned undefined gives the
// undefined element instead.
QString ESWebFlashPlayer::callFunction(const QString &request)
{
    QString name;
    QJsonArray arguments;
    if (!ESExternalInterface::parseRequest(request, &name, &arguments)) {
        qCWarning(lcFlashKit).noquote() << QStringLiteral("Not an ExternalInterface call: %1").arg(request);
        return QString();
    }
    if (!m_movieLoaded)
        return QString();
    // The arguments travel as JSON text inside a string literal, so they are encoded twice. Both
    // texts go into a single arg call, which keeps a %1 or %2 inside them from being filled in.
    const std::optional<QVariant> answer = evaluate(
        QStringLiteral("tgHost.call(%1, %2)")
            .arg(jsString(name), jsString(QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)))),
        callTimeoutMilliseconds);
    if (!answer) {
        qCWarning(lcFlashKit).noquote() << QStringLiteral("The movie did not answer %1 in time.").arg(name);
        return QString();
    }
    const QJsonObject result = QJsonDocument::fromJson(answer->toString().toUtf8()).object();
    if (!result.value(QStringLiteral("found")).toBool())
        return QString();
    if (result.contains(QStringLiteral("error"))) {
        qCWarning(lcFlashKit).noquote()
            << QStringLiteral("The movie's %1 failed: %2").arg(name, result.value(QStringLiteral("error")).toString());
        return QString();
    }
    // JSON has no undefined, so a flag of its own carries it.
    if (result.value(QStringLiteral("undefined")).toBool())
        return ESExternalInterface::valueXML(QJsonValue(QJsonValue::Undefined));
    return ESExternalInterface::valueXML(result.value(QStringLiteral("value")));
}

void ESWebFlashPlayer::viewDidChange()
{
    placeWebView();
}

void ESWebFlashPlayer::placeWebView()
{
    if (!m_webView || !m_view)
        return;
    if (m_view->isVisible()) {
        // Only on a change of parent: setParent hides the widget, which is also why show() is
        // called at the end.
        if (m_webView->parentWidget() != m_view)
            m_webView->setParent(m_view);
        m_webView->setGeometry(m_view->rect());
    } else {
        // Hidden, the movie still needs a size to run and be drawn at.
        QSize size = m_view->size();
        // A view without a size falls back to the movie's own in pixels (11000 twips are 550), and
        // to a fixed size while the rectangle is still zero.
        if (size.isEmpty())
            size = QSize((m_rect[3] - m_rect[1]) / 20, (m_rect[2] - m_rect[0]) / 20);
        if (size.isEmpty())
            size = QSize(100, 100);
        QWidget *parking = ESFlashEngine::sharedInstance().parkingWindow();
        if (m_webView->parentWidget() != parking)
            m_webView->setParent(parking);
        // The parking window is shared, so it only grows: 550 by 400 and then 100 by 500 make it
        // 550 by 500.
        parking->resize(parking->size().expandedTo(size));
        m_webView->setGeometry(QRect(QPoint(0, 0), size));
    }
    m_webView->show();
}

bool ESWebFlashPlayer::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // The web view draws and takes the mouse in a child of its own.
        watchForMouse(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::MouseButtonPress:
    // The Flash view gets a copy of the press with the position worked out in its own coordinates.
    // The original goes on to the web view's child, so the movie receives the click too.
    case QEvent::MouseButtonDblClick:
        // The web view's own presses travel on to the Flash view by themselves.
        if (m_view && m_view->isVisible() && watched != m_webView) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QPointF global = mouse->globalPosition();
            QMouseEvent copy(event->type(), m_view->mapFromGlobal(global), global, mouse->button(), mouse->buttons(),
                mouse->modifiers());
            copy.setTimestamp(mouse->timestamp());
            const QPointer<ESFlashView> view(m_view);
            QCoreApplication::sendEvent(view, &copy);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ESWebFlashPlayer::watchForMouse(QObject *object)
{
    // The filter also sees ChildAdded from the widgets it watches, so widgets added beneath them
    // are watched in turn.
    if (object && object->isWidgetType())
        object->installEventFilter(this);
}

void ESWebFlashPlayer::movieDidLoad(int loadNumber, bool loaded, const QString &detail)
{
    if (loadNumber != m_loadNumber)
        return; // an older load, replaced meanwhile
    m_answeredLoadNumber = loadNumber;
    m_movieLoaded = loaded;
    if (!loaded)
        qCWarning(lcFlashKit).noquote() << QStringLiteral("The Flash engine could not load the movie: %1").arg(detail);
}

void ESWebFlashPlayer::movieDidCall(const QString &name, const QString &argumentsJSON)
{
    const QString request
        = ESExternalInterface::requestXML(name, QJsonDocument::fromJson(argumentsJSON.toUtf8()).array());
    // The call goes through the shared queue, so the delegate hears it later from the event loop,
    // once no wait is running, and not at all if the view is gone by then.
    const QPointer<ESFlashView> view(m_view);
    ESFlashEngine::sharedInstance().deliver(view, [view, request] {
        if (view)
            view->callHostFunction(request);
    });
}

#include "ESWebFlashPlayer.moc"

/*
 * Runs a Flash configuration movie in a borderless window and passes on how it ended. Showing goes
 * through reload(), which loads the file, sizes the window and sends m_configurationData to the
 * movie with SetData. The movie calls back into flashViewCallFunction(), where close or save
 * fetches the text with GetData and ends the sheet. m_configurationData is the copy that outlives
 * the movie, so set it before showing and read it after the end. After cleanUp() the window is
 * gone and the dialog can't be shown again.
 */
#include "Slidework/media/TGTDOConfigurationDialog.h"

#include "Slidework/TGSlideworkLog.h"
#include "Slidework/media/TGFlashMovie.h"
#include "Toolbelt/TGXMLElement.h"
#include "Widgetry/TGKeyWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

namespace {

constexpr int kFlashScaleType = 3;

} // namespace

TGTDOConfigurationDialog::TGTDOConfigurationDialog(const QUrl &url)
    : m_flashURL(url)
    , m_configurationData(QLatin1String(""))
    , m_sheetEndContext(std::make_unique<QObject>())
{
    // A starting size only: reload() resizes the window to the loaded movie.
    const QRectF rect(0, 0, 100, 100);
    m_flashMovieWin = new TGKeyWindow(rect, TGKeyWindow::BorderlessWindowMask);
    m_flashMovieWin->setHasShadow(false);
    m_flashMovieWin->setBackgroundColor(Qt::transparent);
    m_flashMovieWin->setOpaque(false);
    m_flashMovieView = new ESFlashView(rect);
    m_flashMovieWin->setContentView(m_flashMovieView);
    m_flashMovieWin->orderOut();
    m_flashMovieView->setDelegate(this);
    m_flashMovieView->setTransparent(true);
    m_flashMovieView->setScaleType(kFlashScaleType);
    m_flashMovieView->setFitSize();
}

TGTDOConfigurationDialog::~TGTDOConfigurationDialog()
{
    cleanUp();
}

const TGFlashFunctionCaller &TGTDOConfigurationDialog::functionCaller()
{
    static const TGFlashFunctionCaller caller({ QStringLiteral("GetData"), QStringLiteral("SetData") },
        QStringLiteral("XML from function %1 was invalid.\r\n%2"));
    return caller;
}

TGKeyWindow *TGTDOConfigurationDialog::sheetWindow() const
{
    return m_flashMovieWin;
}

// Asks the running movie, not m_configurationData. Callers that store the result test it first, so
// an empty answer leaves the stored text alone.
QString TGTDOConfigurationDialog::data()
{
    const auto document = callFunctionNamed(TGFlashFunctionCaller::requestForFunction(QStringLiteral("GetData")));
    return TGFlashFunctionCaller::XMLTextOfDocument(document.get());
}

void TGTDOConfigurationDialog::setData(const QString &data)
{
    callFlashFunctionNamed(TGFlashFunctionCaller::requestForFunctionWithArgument(QStringLiteral("SetData"), data));
}

void TGTDOConfigurationDialog::showTDOConfigurationDialogAsSheetInWindow(QWidget *window)
{
    // Must come before the placement below, which reads the window size that reload() sets.
    reload();
    if (!m_flashMovieWin)
        return;
    if (window) {
        // A sheet: a window of its own at the top of the editor window, which it blocks meanwhile.
        QWidget *parent = window->window();
        const QSize size = m_flashMovieWin->size();
        // Reparenting hides the window, so orderFront() has to follow, and the modality is set
        // while it is hidden because Qt ignores a change on a visible window. The editor window
        // now owns the sheet: if it is destroyed, the sheet goes too and the QPointer becomes
        // null.
        m_flashMovieWin->setParent(parent, Qt::Sheet | Qt::FramelessWindowHint);
        m_flashMovieWin->setWindowModality(Qt::WindowModal);
        const QRect area = parent->geometry();
        // Centred across, level with the top: a 400 pixel wide sheet over a window at x 100, 1000
        // wide, has its centre at 599 and its left edge at 399.
        m_flashMovieWin->setGeometry(QRect(QPoint(area.center().x() - size.width() / 2, area.top()), size));
    }
    m_flashMovieWin->orderFront();
    m_sheetShown = true;
}

void TGTDOConfigurationDialog::sheetDidEndReturnCodeContextInfo(
    QWidget *sheet, ReturnCode returnCode, void *contextInfo)
{
    if (m_delegate)
        m_delegate->tdoConfigDidEndReturnCodeContextInfo(sheet, returnCode, contextInfo);
}

// Hides the sheet at once but leaves the movie loaded. The queued call reads m_flashMovieWin when
// it fires, so the delegate gets a null sheet if cleanUp() ran in between.
void TGTDOConfigurationDialog::endSheet(ReturnCode returnCode)
{
    m_sheetShown = false;
    if (m_flashMovieWin) {
        m_flashMovieWin->orderOut();
        m_flashMovieWin->setWindowModality(Qt::NonModal);
    }
    // Not from inside the movie's call: the delegate may release this dialog and its movie.
    QTimer::singleShot(0, m_sheetEndContext.get(),
        [this, returnCode] { sheetDidEndReturnCodeContextInfo(m_flashMovieWin, returnCode, nullptr); });
}

void TGTDOConfigurationDialog::reload()
{
    if (!m_flashMovieView)
        return;
    TGFlashMovie::loadFlashFileAtURLIntoView(m_flashURL, m_flashMovieView);
    m_flashMovieWin->setFrameDisplay(QRectF(QPointF(0, 0), actualMovieSizeScaledProportionatelyToFitScreen()), true);
    setData(m_configurationData);
}

// Fetches the text before stopping playback, since it has to come from the movie. The delegate
// isn't told.
void TGTDOConfigurationDialog::stop()
{
    if (m_flashMovieView) {
        const QString current = data();
        if (!current.isEmpty())
            m_configurationData = current;
        m_flashMovieView->stopPlay();
    }
    if (m_flashMovieWin)
        m_flashMovieWin->orderOut();
    m_sheetShown = false;
}

void TGTDOConfigurationDialog::cleanUp()
{
    if (!m_flashMovieWin && !m_flashMovieView)
        return;
    stop();
    // Detached first, so that the view can't call into this object while it is being destroyed.
    if (m_flashMovieView)
        m_flashMovieView->setDelegate(nullptr);
    delete m_flashMovieWin.data();
    m_flashMovieWin = nullptr;
    m_flashMovieView = nullptr;
}

QSizeF TGTDOConfigurationDialog::actualMovieSizeScaledProportionatelyToFitScreen() const
{
    if (!m_flashMovieView)
        return QSizeF(0, 0);
    const std::array<qint32, 4> twips = m_flashMovieView->originalRect();
    // The rectangle is ordered top, left, bottom, right, in twentieths of a pixel: {0, 0, 6000,
    // 8000} gives 400 by 300.
    QSizeF size((twips[3] - twips[1]) / 20.0, (twips[2] - twips[0]) / 20.0);
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return size;
    const QSizeF limit = screen->size();
    // Each step scales both sides, which keeps the proportions. On a 1920 by 1080 screen, 2400 by
    // 2400 becomes 1920 by 1920, then 1080 by 1080. Smaller movies are never enlarged.
    if (size.width() > limit.width() && size.width() > 0)
        size *= limit.width() / size.width();
    if (size.height() > limit.height() && size.height() > 0)
        size *= limit.height() / size.height();
    return size;
}

std::unique_ptr<TGXMLDocument> TGTDOConfigurationDialog::callFunctionNamed(const QString &request)
{
    return functionCaller().callFunctionNamed(m_flashMovieView, request);
}

QString TGTDOConfigurationDialog::callFlashFunctionNamed(const QString &request)
{
    return functionCaller().callFlashFunctionNamed(m_flashMovieView, request);
}

void TGTDOConfigurationDialog::logMissingRequiredFunction(const QString &request) const
{
    functionCaller().logMissingRequiredFunction(request);
}

// Answers calls made by the movie. The returned string is the movie's reply: "err" for a request
// without a readable name, or for a close or save after a failed start, which leaves the sheet
// open.
QString TGTDOConfigurationDialog::flashViewCallFunction(ESFlashView *, const QString &request)
{
    QStringList arguments;
    QString firstString;
    const QString name = TGFlashFunctionCaller::functionNameOfRequest(request, &arguments, &firstString);
    if (name.isNull())
        return QStringLiteral("err");
    if (name.compare(QLatin1String("close"), Qt::CaseInsensitive) == 0
        || name.compare(QLatin1String("save"), Qt::CaseInsensitive) == 0) {
        if (TGFlashMovie::failedInit())
            return QStringLiteral("err");
        // Stored for a cancelled sheet as well, so the return code, not the text, tells whether
        // the user saved.
        const QString current = data();
        if (!current.isEmpty())
            m_configurationData = current;
        // The string argument decides, not the function name: save without one counts as
        // cancelled. Unlike the name, "Cancel" is matched with its exact case.
        const bool cancelled = firstString.isEmpty() || firstString == QLatin1String("Cancel");
        endSheet(cancelled ? CancelledReturnCode : SavedReturnCode);
        return QStringLiteral("ok");
    }
    for (const QString &argument : arguments)
        qCInfo(lcSlidework).noquote() << argument;
    return QStringLiteral("ok");
}

/*
 * Keeps the configuration of an interactive Flash movie and passes it between the document, the
 * object and the running movie. Loading fills the configuration from XML, the first load or a
 * toggle sends it to the movie, stopping reads it back, and saving writes it out again. Calls to
 * the movie go through one shared function caller and the current movie view; calls from the movie
 * arrive in flashViewCallFunction(), where the ready message supplies the poster. A flag that
 * toggle() sets and stop() clears decides whether the movie goes on playing after that message.
 */
#include "Slidework/media/TGDynamicFlashObject.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/objects/TGScreenObjectDelegate.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kConfigurableFlashObjectType = QStringLiteral("ConfigurableFlashObject");
const QString kMovieElementName = QStringLiteral("Movie");
const QString kConfigurationDataElementName = QStringLiteral("ConfigurationData");
const QString kConfigReferenceAttribute = QStringLiteral("ConfigReference");
const QString kConfigExtension = QStringLiteral("cfg");
const QString kFailedAnswer = QStringLiteral("Flash Object Failed");

// These two constants exist for their initializers, which register the class when the program
// starts: by the extension "tdo" for files, and by type name for stored objects. The type name
// must be defined above them, because initialization within a file follows the order of
// definition.
[[maybe_unused]] const bool s_tdoMovieRegistered = TGMovie::registerMovieKindForPathExtension(
    QStringLiteral("tdo"), [](const QUrl &url, const QPointF &position) -> std::unique_ptr<TGMovie> {
        return std::make_unique<TGDynamicFlashObject>(url, position);
    });
[[maybe_unused]] const bool s_tdoRegistered
    = TGSlide::registerScreenObjectKind<TGDynamicFlashObject>(kConfigurableFlashObjectType);

} // namespace

TGDynamicFlashObject::TGDynamicFlashObject(const QUrl &url, const QPointF &position)
    : TGFlashMovie(url, position)
    , m_configurationData(QLatin1String(""))
    , m_configTDOReference(QLatin1String(""))
{
    // While the base constructor runs, a virtual call does not reach this class, so its own
    // defaults have to be set here.
    setDefaultMovieProperties();
}

TGDynamicFlashObject::~TGDynamicFlashObject() = default;

const TGFlashFunctionCaller &TGDynamicFlashObject::functionCaller()
{
    static const TGFlashFunctionCaller caller({ QStringLiteral("GetXML"), QStringLiteral("GetData"),
        QStringLiteral("SetData"), QStringLiteral("GetAnswer") });
    return caller;
}

void TGDynamicFlashObject::setDefaultMovieProperties()
{
    // The base defaults go in first; insert() then replaces its values for these two keys.
    TGMovie::setDefaultMovieProperties();
    movieProperties().insert(TGMovieRepeatKey, 1);
    movieProperties().insert(TGMovieAutoplayKey, 0);
}

void TGDynamicFlashObject::doMovieFirstLoad()
{
    // Without a stored configuration the movie's own current data is read and set back, so SetData
    // is sent in both cases.
    setData(m_configurationData.isEmpty() ? data() : m_configurationData);
    // An object without an area gets its data but is not started.
    if (width() > 0 && height() > 0)
        startAnimation();
}

QString TGDynamicFlashObject::configFileName() const
{
    return m_configTDOReference + QLatin1Char('.') + kConfigExtension;
}

QStringList TGDynamicFlashObject::fileNames() const
{
    QStringList names { fileName() };
    // An object without a configuration movie has no such file (not even one named ".cfg").
    if (!m_configTDOReference.isEmpty())
        names.append(configFileName());
    return names;
}

QStringList TGDynamicFlashObject::mediaFileNames() const
{
    return fileNames();
}

QUrl TGDynamicFlashObject::configURL() const
{
    if (!m_configTDOReference.isEmpty()) {
        // A reference whose file is missing is no dead end: the search goes on with the title.
        const QString path = TGMediaManager::localMediaPathForFileName(configFileName());
        if (!path.isNull() && QFileInfo(path).isFile())
            return QUrl::fromLocalFile(path);
    }
    // The title comes from the document: only a bare file name in the dynamic-objects folder.
    const QString title = this->title();
    // "Clock.tdo" and "Clock" both give "Clock.cfg". A dot at position 0 does not count as an
    // extension, so ".clock" gives ".clock.cfg".
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    const QString name = (dot > 0 ? title.left(dot) : title) + QLatin1Char('.') + kConfigExtension;
    // An empty title is ruled out separately, since it would otherwise look for a file named
    // ".cfg".
    if (!title.isEmpty() && Toolbelt::isSafeFileNameComponent(name)) {
        const QString path = QDir(TGFileManager::tdoDirectory()).filePath(name);
        if (QFileInfo(path).isFile())
            return QUrl::fromLocalFile(path);
    }
    return QUrl();
}

// Looks at the disk on each call, so the answer can change when files are added or removed.
bool TGDynamicFlashObject::canBeConfigured() const
{
    return !configURL().isEmpty();
}

// Asks the movie itself; the stored configuration is not consulted and may differ while the movie
// plays.
QString TGDynamicFlashObject::data()
{
    if (failedInit())
        return QString(QLatin1String(""));
    const auto document = callFunctionNamed(TGFlashFunctionCaller::requestForFunction(QStringLiteral("GetData")));
    return TGFlashFunctionCaller::XMLTextOfDocument(document.get());
}

void TGDynamicFlashObject::setData(const QString &data)
{
    // Logged before the test below, so this line in the log does not prove that the movie received
    // the data.
    qCInfo(lcSlidework).noquote() << QStringLiteral("SetData called for %1").arg(title());
    if (failedInit())
        return;
    callFlashFunctionNamed(TGFlashFunctionCaller::requestForFunctionWithArgument(QStringLiteral("SetData"), data));
}

QString TGDynamicFlashObject::answer()
{
    // Failure is reported as a fixed text and not as an empty string, so callers cannot test for
    // emptiness to detect it.
    if (failedInit())
        return kFailedAnswer;
    const auto document = callFunctionNamed(TGFlashFunctionCaller::requestForFunction(QStringLiteral("GetAnswer")));
    return TGFlashFunctionCaller::XMLTextOfDocument(document.get());
}

void TGDynamicFlashObject::startAnimation()
{
    if (failedInit())
        return;
    callFlashFunctionNamed(TGFlashFunctionCaller::requestForFunction(QStringLiteral("startAnimation")));
}

void TGDynamicFlashObject::setPosterImage(const QImage &posterImage)
{
    TGFlashMovie::setPosterImage(posterSizedTo(posterImage, size()));
}

void TGDynamicFlashObject::stop()
{
    m_keepPlaying = false;
    if (isActive()) {
        // The data must be fetched before the base class stops the movie. An empty result leaves
        // the earlier configuration in place, so a movie that gives no data does not erase it.
        const QString current = data();
        if (!current.isEmpty())
            m_configurationData = current;
    }
    TGFlashMovie::stop();
}

void TGDynamicFlashObject::toggle()
{
    // Set before play(), because a ready message that arrives while the flag is false stops the
    // movie. When the movie is already active, stop() clears the flag again.
    m_keepPlaying = true;
    if (isActive()) {
        stop();
        return;
    }
    play();
    // Unlike the first load, this sends the stored configuration even when it is empty.
    setData(m_configurationData);
    startAnimation();
}

// Gives the answer as a parsed document that the caller owns, while callFlashFunctionNamed() gives
// it as a string.
std::unique_ptr<TGXMLDocument> TGDynamicFlashObject::callFunctionNamed(const QString &request)
{
    return functionCaller().callFunctionNamed(flashMovieView(), request);
}

QString TGDynamicFlashObject::callFlashFunctionNamed(const QString &request)
{
    return functionCaller().callFlashFunctionNamed(flashMovieView(), request);
}

void TGDynamicFlashObject::logMissingRequiredFunction(const QString &request) const
{
    functionCaller().logMissingRequiredFunction(request);
}

QString TGDynamicFlashObject::flashViewCallFunction(ESFlashView *view, const QString &request)
{
    QStringList arguments;
    const QString name = TGFlashFunctionCaller::functionNameOfRequest(request, &arguments);
    // A request without a readable function name is the one case answered with "err"; unknown
    // functions still get "ok".
    if (name.isNull())
        return QStringLiteral("err");
    if (name.compare(QLatin1String("flashready"), Qt::CaseInsensitive) == 0) {
        // The view that sent the message is preferred, with the object's own view as the fallback.
        // With neither, the old poster stays.
        ESFlashView *movieView = view ? view : flashMovieView();
        if (movieView)
            setPosterImage(movieView->snapshotOriginalSize());
        // Unless the flag is set, the movie has run just long enough to give its poster. The
        // snapshot is taken before this stop, and the delegate is told last, when the poster is in
        // place.
        if (!m_keepPlaying)
            stop();
        sendDelegateForChange(TGScreenObjectPosterImageIsReadyChange);
        return QStringLiteral("ok");
    }
    // Any other function has no effect here beyond its arguments being logged.
    for (const QString &argument : arguments)
        qCInfo(lcSlidework).noquote() << argument;
    return QStringLiteral("ok");
}

bool TGDynamicFlashObject::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    if (!TGFlashMovie::setScreenObjectDataForXMLElement(element))
        return false;
    // Cleared first, so that an element without configuration does not leave the object with an
    // earlier one.
    m_configurationData = QString();
    if (const TGXMLElement *data
        = element.firstChildElementNamedRecursiveSearch(kConfigurationDataElementName, false)) {
        const QList<TGXMLElement *> children = data->childElements();
        // Content with child elements is kept as the XML of the first child, and further children
        // are ignored; content without any is kept as plain text.
        m_configurationData = children.isEmpty() ? data->stringValue() : children.first()->compactXMLString();
    }
    // Stays empty when the reference below is refused. The object still loads, and configURL()
    // then goes by the title.
    m_configTDOReference = QString();
    if (const TGXMLElement *movie = element.firstChildElementNamedRecursiveSearch(kMovieElementName, false)) {
        const QString reference = movie->stringValueOfAttributeForName(kConfigReferenceAttribute);
        // A reference names a file of the media library and nothing else.
        if (!reference.isEmpty() && !Toolbelt::isSafeFileNameComponent(reference + QLatin1Char('.') + kConfigExtension))
            qCWarning(lcSlidework).noquote()
                << QStringLiteral("Refused the configuration reference \"%1\": not a file name of the media library")
                       .arg(reference);
        else
            m_configTDOReference = reference;
    }
    return true;
}

std::unique_ptr<TGXMLElement> TGDynamicFlashObject::screenObjectXMLElement() const
{
    auto element = TGFlashMovie::screenObjectXMLElement();
    // Must be the name registered with TGSlide above, or loading would not create this class
    // again.
    element->setAttributeWithStringValue(QStringLiteral("Type"), kConfigurableFlashObjectType);
    if (!m_configurationData.isEmpty()) {
        QString error;
        // The configuration is inserted as XML and not as escaped text, which can fail. A failure
        // is logged and the rest of the object is still returned.
        if (!element->createAndAddChildNamedWithRawXMLError(kConfigurationDataElementName, m_configurationData, &error))
            qCWarning(lcSlidework).noquote() << QStringLiteral(
                "Error adding configuration data while serializing dynamic flash object: %1, error: %2.")
                                                    .arg(title(), error);
    }
    if (!m_configTDOReference.isEmpty()) {
        // The Movie element is looked up in what the base class wrote; if there is none, the
        // reference is not saved.
        if (TGXMLElement *movie = element->firstChildElementNamedRecursiveSearch(kMovieElementName, false))
            movie->setAttributeWithStringValue(kConfigReferenceAttribute, m_configTDOReference);
    }
    return element;
}

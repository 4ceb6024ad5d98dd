/*
 * Creates, stores, copies and draws movies of the media library, and leaves the playing itself to
 * derived kinds. movieForURL() picks the kind from the extension, and the constructor fills in the
 * file names, the default settings and a double click that toggles. Reading a document goes
 * through instanceForXMLElement(), which checks the names, has movieForURL() make the movie and
 * then lets it read its settings; copy() takes the same way with a freshly written element. The
 * settings live in one property map, which derived kinds read through integerProperty().
 */
#include "Slidework/media/TGMovie.h"

#include "Medialib/TGMediaManager.h"
#include "Slidework/TGSlideworkLog.h"
#include "Slidework/media/TGQuickTimeMovie.h"
#include "Slidework/objects/TGControlKnobs.h"
#include "Slidework/objects/TGGeometryElements.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>
#include <QHash>
#include <QPainter>

namespace {

const QString kMovieType = QStringLiteral("Movie");
const QString kTypeAttribute = QStringLiteral("Type");
const QString kShadowElementName = QStringLiteral("Shadow");
const QString kMovieElementName = QStringLiteral("Movie");
const QString kNameAttribute = QStringLiteral("Name");
const QString kFileExtensionAttribute = QStringLiteral("FileExtension");
const QString kReferenceAttribute = QStringLiteral("Reference");
const QString kPropertiesElementName = QStringLiteral("Properties");
const QString kVisibleElementName = QStringLiteral("Visible");
const QString kRepeatElementName = QStringLiteral("Repeat");
const QString kShowControllerElementName = QStringLiteral("ShowController");
const QString kFullScreenElementName = QStringLiteral("FullScreen");
const QString kAutoPlayElementName = QStringLiteral("AutoPlay");
// Accepted when reading if there is no AutoPlay element; the writing code uses only the AutoPlay
// spelling.
const QString kAutoplayElementName = QStringLiteral("Autoplay");
const QString kPlayAttribute = QStringLiteral("Play");
const QString kDelayAttribute = QStringLiteral("Delay");
const QString kFlashExtension = QStringLiteral("swf");
const QString kTDOExtension = QStringLiteral("tdo");

// Runs while static objects are initialised. Within one file that happens from top to bottom, so
// kMovieType has to stay above this line to be filled in by then.
[[maybe_unused]] const bool s_movieRegistered = TGSlide::registerScreenObjectKind<TGMovie>(kMovieType);

// The table is made at the first call, so a kind that registers itself from a static initialiser
// in another file finds it ready, whatever order the files are initialised in.
QHash<QString, TGMovie::MovieMaker> &movieMakers()
{
    static QHash<QString, TGMovie::MovieMaker> makers;
    return makers;
}

// "ab12.mov" gives "ab12". A name without a dot (-1) or with only a leading one (0) comes back
// whole.
QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

} // namespace

TGMovie::TGMovie(const QUrl &url, const QPointF &position)
{
    setOrigin(position);
    // The file name alone names the media file; a leading dot starts a name, not an extension.
    const QString fileName = QFileInfo(url.path()).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    setFileReference(dot > 0 ? fileName.left(dot) : fileName);
    setPathExtension(dot > 0 ? fileName.mid(dot + 1) : QString());
    // A virtual call in a constructor runs this class's version even when a derived kind is being
    // made, because the derived part doesn't exist yet.
    setDefaultMovieProperties();
    // The target has to be non-null for performDoubleClickAction() to do anything. The action
    // works on the movie it is passed and captures nothing.
    setTargetDoubleClickAction(this, [](TGMovie *movie) { movie->toggle(); });
}

TGMovie::~TGMovie() = default;

// A null extension below stands for "neither swf nor tdo" and leads to TGQuickTimeMovie, which is
// made directly and needs no registration. For the other two the maker is looked up, and a missing
// one is logged and answered with nullptr, so callers have to check the result.
std::unique_ptr<TGMovie> TGMovie::movieForURL(const QUrl &url)
{
    if (url.isEmpty())
        return nullptr;
    const QString path = url.path();
    const QString extension = isFlashMovieAtPath(path) ? kFlashExtension
        : isTDOMovieAtPath(path)                       ? kTDOExtension
                                                       : QString();
    if (extension.isNull())
        return std::make_unique<TGQuickTimeMovie>(url, QPointF(0, 0));
    const auto maker = movieMakers().constFind(extension);
    if (maker == movieMakers().constEnd()) {
        qCWarning(lcSlidework).noquote() << QStringLiteral("No movie kind plays \"%1\" files").arg(extension);
        return nullptr;
    }
    return (*maker)(url, QPointF(0, 0));
}

std::unique_ptr<TGMovie> TGMovie::movieForPath(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    return movieForURL(QUrl::fromLocalFile(path));
}

bool TGMovie::isFlashMovieAtPath(const QString &path)
{
    return Toolbelt::hasExtension(path, kFlashExtension);
}

bool TGMovie::isTDOMovieAtPath(const QString &path)
{
    return Toolbelt::hasExtension(path, kTDOExtension);
}

bool TGMovie::registerMovieKindForPathExtension(const QString &pathExtension, const MovieMaker &maker)
{
    // Keys are kept in lower case because movieForURL() looks them up with the lower-case
    // constants: a kind registered for "SWF" is found under "swf". An empty extension or an empty
    // maker is refused as well, so a maker found in the table can be called without a further
    // test.
    const QString key = pathExtension.toLower();
    if (key.isEmpty() || !maker || movieMakers().contains(key))
        return false;
    movieMakers().insert(key, maker);
    return true;
}

// Goes through the stored form, so a copy has just what the element carries. The double-click
// target isn't part of it: the copy toggles itself, as its constructor arranges. The result is
// nullptr when instanceForXMLElement() refuses the element, for example for a movie with an empty
// reference.
std::unique_ptr<TGScreenObject> TGMovie::copy() const
{
    return instanceForXMLElement(*screenObjectXMLElement());
}

void TGMovie::setTargetDoubleClickAction(void *target, const DoubleClickAction &doubleClickAction)
{
    m_clientTarget = target;
    m_doubleClickAction = doubleClickAction;
}

void TGMovie::performDoubleClickAction()
{
    if (m_clientTarget && m_doubleClickAction)
        m_doubleClickAction(this);
}

QStringList TGMovie::mediaFileNames() const
{
    // isEmpty() covers both a null and an empty reference; without this test an empty one with the
    // extension "mov" would be listed as ".mov".
    if (fileReference().isEmpty())
        return {};
    return { fileName() };
}

void TGMovie::setFrame(const QRectF &frame)
{
    // The base stores the new frame first, since reconstruct() in a kind with a live view places
    // that view from frame().
    TGMedia::setFrame(frame);
    reconstruct();
}

void TGMovie::moveTo(const QPointF &point)
{
    TGMedia::moveTo(point);
    reconstruct();
}

void TGMovie::setActive(bool) { }

bool TGMovie::isActive() const
{
    return false;
}

QWidget *TGMovie::movieWindow() const
{
    return nullptr;
}

void TGMovie::play() { }

void TGMovie::stop() { }

void TGMovie::pause() { }

// Goes by isActive() and not by isPaused(): a paused movie whose view is still in place is stopped
// here, not resumed.
void TGMovie::toggle()
{
    if (isActive())
        stop();
    else
        play();
}

bool TGMovie::autoPlay() const
{
    // An entry missing from the map reads as 0, so a movie whose properties were replaced by an
    // empty map doesn't auto-play.
    return integerProperty(TGMovieAutoplayKey) != 0;
}

int TGMovie::delay() const
{
    return integerProperty(TGMovieDelayKey);
}

// Sets these entries and leaves others in the map alone, unlike setMovieProperties(), which drops
// whatever it isn't given.
void TGMovie::setDefaultMovieProperties()
{
    m_movieProperties.insert(TGMovieVisibleKey, 1);
    m_movieProperties.insert(TGMovieShowControllerKey, 0);
    m_movieProperties.insert(TGMovieRepeatKey, 0);
    m_movieProperties.insert(TGMovieFullScreenKey, 0);
    m_movieProperties.insert(TGMovieAutoplayKey, 1);
    m_movieProperties.insert(TGMovieDelayKey, 1);
}

void TGMovie::setMovieProperties(const QVariantMap &movieProperties)
{
    m_movieProperties = movieProperties;
}

void TGMovie::drawWithControlKnobs(QPainter *painter, bool withControlKnobs)
{
    // The poster is left out only when the movie is active and knobs are drawn too. A drawing
    // without knobs gets the poster even while the movie plays.
    if (!(isActive() && withControlKnobs))
        drawPosterImage(painter);
    TGMedia::drawWithControlKnobs(painter, withControlKnobs);
}

void TGMovie::drawPosterImage(QPainter *painter) const
{
    if (m_posterImage.isNull())
        return;
    const QRectF target = frame();
    const QImage &poster = m_posterImage;
    // The lambda holds references to locals of this method, so it must not be kept beyond the
    // drawWithShadow() call. The poster is stretched to the frame without keeping its proportions,
    // and save() and restore() keep the hint and composition mode from leaking into later drawing.
    drawWithShadow(
        painter,
        [&poster, &target](QPainter *p) {
            p->save();
            p->setRenderHint(QPainter::SmoothPixmapTransform, true);
            p->setCompositionMode(QPainter::CompositionMode_SourceOver);
            p->drawImage(target, poster, QRectF(poster.rect()));
            p->restore();
        },
        target);
}

void TGMovie::select()
{
    TGMedia::select();
    // The same offset that TGQuickTimeMovie::play() sets, for a movie that was already playing
    // when it got selected.
    if (isActive() && controlKnobs())
        controlKnobs()->setKnobOffset(10.0);
}

// Reads everything but the media file: reference and extension were settled when the movie was
// made from its URL. A missing position or size leaves the present one, whereas the playback
// settings below are overwritten in any case.
bool TGMovie::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    if (!TGMedia::setScreenObjectDataForXMLElement(element))
        return false;
    if (const auto position = TGGeometryElements::positionOfElement(element))
        setOrigin(*position);
    if (const auto elementSize = TGGeometryElements::sizeOfElement(element))
        setSize(*elementSize);
    setShadowForAttributes(element.attributesOfFirstChildElementNamedRecursiveSearch(kShadowElementName, false));
    if (const TGXMLElement *movie = element.firstChildElementNamedRecursiveSearch(kMovieElementName, false)) {
        const QString name = movie->stringValueOfAttributeForName(kNameAttribute);
        // A missing Name attribute becomes an empty title, not a null one. Without a Movie element
        // the title stays as it was.
        setTitle(name.isNull() ? QString(QLatin1String("")) : name);
    }

    // Every value is written: an element without Properties gives all flags and the delay 0.
    const TGXMLElement *properties = element.firstChildElementNamedRecursiveSearch(kPropertiesElementName, false);
    // Gives 0 for a missing Properties element without looking further, so the calls below need no
    // null test of their own.
    const auto flag = [properties](const QString &name) {
        return properties
                && Toolbelt::boolValueOfString(
                    properties->stringValueOfFirstChildElementNamedRecursiveSearch(name, true))
            ? 1
            : 0;
    };
    const TGXMLElement *autoPlay = nullptr;
    if (properties) {
        autoPlay = properties->firstChildElementNamedRecursiveSearch(kAutoPlayElementName, true);
        if (!autoPlay)
            autoPlay = properties->firstChildElementNamedRecursiveSearch(kAutoplayElementName, true);
    }
    QVariantMap read;
    read.insert(TGMovieVisibleKey, flag(kVisibleElementName));
    read.insert(TGMovieRepeatKey, flag(kRepeatElementName));
    read.insert(TGMovieShowControllerKey, flag(kShowControllerElementName));
    read.insert(TGMovieFullScreenKey, flag(kFullScreenElementName));
    read.insert(TGMovieAutoplayKey,
        autoPlay && Toolbelt::boolValueOfString(autoPlay->stringValueOfAttributeForName(kPlayAttribute)) ? 1 : 0);
    // The delay is read whether or not Play is true, so a movie with auto-play off keeps its delay
    // when it is stored and read again.
    read.insert(TGMovieDelayKey,
        autoPlay
            ? static_cast<int>(Toolbelt::integerValueOfString(autoPlay->stringValueOfAttributeForName(kDelayAttribute)))
            : 0);
    // Entries are merged one by one, so keys that aren't read here, such as
    // TGMoviePlayTransparentlyKey, keep the value the constructor gave them.
    for (auto it = read.constBegin(); it != read.constEnd(); ++it)
        m_movieProperties.insert(it.key(), it.value());
    return true;
}

std::unique_ptr<TGXMLElement> TGMovie::screenObjectXMLElement() const
{
    // Movies make their own element: no Rotation child.
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("ScreenObject"));
    // The type is the same for every kind that uses this method; on reading, the file extension
    // decides the kind again.
    element->setAttributeWithStringValue(kTypeAttribute, kMovieType);
    TGGeometryElements::appendPositionAndSize(*element, origin(), size());
    element->appendChild(shadowXMLElement());
    TGXMLElement *movie = element->createAndAddChildNamed(kMovieElementName);
    // Makes a null string an empty one, so the three attributes are written with a real string in
    // any case.
    const auto valueOrEmpty = [](const QString &value) { return value.isNull() ? QString(QLatin1String("")) : value; };
    movie->setAttributeWithStringValue(kNameAttribute, valueOrEmpty(title()));
    movie->setAttributeWithStringValue(kFileExtensionAttribute, valueOrEmpty(pathExtension()));
    movie->setAttributeWithStringValue(kReferenceAttribute, valueOrEmpty(fileReference()));
    TGXMLElement *properties = element->createAndAddChildNamed(kPropertiesElementName);
    // Only the value 1 is written as true, in keeping with the rule that flags are 0 or 1.
    const auto flagString = [this](const QString &key) { return stringForBool(integerProperty(key) == 1); };
    properties->createAndAddChildNamedWithStringValue(kVisibleElementName, flagString(TGMovieVisibleKey));
    properties->createAndAddChildNamedWithStringValue(kRepeatElementName, flagString(TGMovieRepeatKey));
    properties->createAndAddChildNamedWithStringValue(kShowControllerElementName, flagString(TGMovieShowControllerKey));
    properties->createAndAddChildNamedWithStringValue(kFullScreenElementName, flagString(TGMovieFullScreenKey));
    TGXMLElement *autoPlay = properties->createAndAddChildNamed(kAutoPlayElementName);
    autoPlay->setAttributeWithStringValue(kPlayAttribute, flagString(TGMovieAutoplayKey));
    autoPlay->setAttributeWithStringValue(kDelayAttribute, QString::number(integerProperty(TGMovieDelayKey)));
    return element;
}

// The names are checked before a path is built from them, and only then is the movie made and
// filled. A Reference of "ab12.mov" with the FileExtension "mov" is cut to "ab12" and leads to the
// file "ab12.mov", so a reference stored with its extension still finds its file.
std::unique_ptr<TGScreenObject> TGMovie::instanceForXMLElement(const TGXMLElement &element)
{
    const TGXMLElement *movieChild = element.firstChildElementNamedRecursiveSearch(kMovieElementName, false);
    if (!movieChild) {
        qCWarning(lcSlidework) << "A movie without a Movie element names no media file";
        return nullptr;
    }
    // The names come from the document: only a bare file name of the media library is followed.
    const QString reference = withoutExtension(movieChild->stringValueOfAttributeForName(kReferenceAttribute));
    const QString extension = movieChild->stringValueOfAttributeForName(kFileExtensionAttribute);
    // Tested directly and not with isAcceptableDocumentReference(), which also lets a blank
    // reference through; a movie can't do without its file.
    if (!Toolbelt::isSafeFileNameComponent(reference)) {
        qCWarning(lcSlidework).noquote() << QStringLiteral(
            "Refused the media reference \"%1\": not a file name of the media library")
                                                .arg(reference);
        return nullptr;
    }
    if (!isAcceptableDocumentPathExtension(extension))
        return nullptr;
    const QString fileName = extension.isEmpty() ? reference : reference + QLatin1Char('.') + extension;
    std::unique_ptr<TGMovie> movie = movieForURL(TGMediaManager::localMediaURLForFileName(fileName));
    // If reading fails, the half-filled movie is destroyed with its unique_ptr and the caller
    // never sees it.
    if (!movie || !movie->setScreenObjectDataForXMLElement(element))
        return nullptr;
    return movie;
}

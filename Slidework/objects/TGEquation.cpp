/*
 * Keeps an equation as a picture plus the bytes of its math data, and converts both to and from
 * XML. On reading, the Data text is taken either as hexadecimal digits, which are decoded and if
 * needed repaired, or as other text, which is kept as its UTF-8 bytes. On writing, data with the
 * MathML marker goes out as text and other data as a hex description. The picture is written
 * inline only when there is no file reference. A double click is passed to the delegate if it can
 * edit equations.
 */
#include "Slidework/objects/TGEquation.h"

#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QPainter>

namespace {

const QString kEquationType = QStringLiteral("Equation");
const QString kDataElementName = QStringLiteral("Data");
const QString kNameAttribute = QStringLiteral("Name");
const QString kFileExtensionAttribute = QStringLiteral("FileExtension");
const QString kReferenceAttribute = QStringLiteral("Reference");
const QByteArray kMathMLMarker = QByteArrayLiteral("/Math/MathML");

// Exists for the side effect of its initialiser, which runs during static initialisation. It must
// stay below kEquationType, because variables in one source file are initialised in the order they
// are defined.
[[maybe_unused]] const bool s_equationRegistered = TGSlide::registerScreenObjectKind<TGEquation>(kEquationType);

// Added once to the width and once to the height, not per side: a 100 x 50 picture gets a 300 x
// 250 frame.
constexpr qreal kEquationMargin = 200.0;

bool isMissingOrBlank(const QString &string)
{
    return string.trimmed().isEmpty();
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// The hexadecimal digits of a data description ("<0501000a 0b>", brackets optional); nullopt
// when the text is anything else.
std::optional<QString> hexDigitsOfDataDescription(const QString &text)
{
    // Each bracket is optional on its own. An empty text or "<>" gives an empty string of digits
    // rather than nullopt, so it decodes to no data.
    QStringView inner = QStringView(text).trimmed();
    if (inner.startsWith(QLatin1Char('<')))
        inner = inner.mid(1);
    if (inner.endsWith(QLatin1Char('>')))
        inner = inner.chopped(1);
    QString digits;
    digits.reserve(inner.size());
    for (const QChar c : inner) {
        if (c.isSpace())
            continue;
        if (!isHexDigit(c))
            return std::nullopt;
        digits.append(c);
    }
    return digits;
}

// Reading past the end gives 0, which the header test and the packing of an odd last byte rely on.
// The index must not be negative.
quint8 byteAt(const QByteArray &data, qsizetype index)
{
    return index < data.size() ? static_cast<quint8>(data.at(index)) : 0;
}

// Tests the first three bytes only. 05 01 00 passes, while text such as "05" fails because its
// first byte is 48. Missing bytes count as 0, so very short data can pass.
bool looksLikeMTEFHeader(const QByteArray &data)
{
    return byteAt(data, 0) <= 10 && byteAt(data, 1) <= 1 && byteAt(data, 2) <= 1;
}

} // namespace

TGEquation::TGEquation(const QByteArray &mathData, const QImage &equationImage, const QPointF &position)
    : TGImage(equationImage, position)
{
    const QSizeF pictureSize = equationImage.isNull() ? QSizeF(0, 0) : QSizeF(equationImage.size());
    // The size has to be set first, since updateEquationMathData() draws the picture to fill
    // size().
    setSize(QSizeF(pictureSize.width() + kEquationMargin, pictureSize.height() + kEquationMargin));
    updateEquationMathData(equationImage, mathData);
}

TGEquation::~TGEquation() = default;

std::unique_ptr<TGScreenObject> TGEquation::copy() const
{
    auto equation = std::make_unique<TGEquation>(m_mathData, image(), origin());
    // The designated initialiser adds its margin again; a copy keeps this equation's frame.
    equation->setSize(size());
    // The constructor drew the picture for the larger frame, so it is drawn again at the restored
    // size.
    equation->updateEquationMathData(image(), m_mathData);
    equation->m_compatibleWithFormulary = m_compatibleWithFormulary;
    equation->setFileReference(fileReference());
    equation->setPathExtension(pathExtension());
    equation->setTitle(title());
    equation->setShadow(shadow());
    equation->setColor(color());
    equation->setAngleOfRotation(angleOfRotation());
    equation->setOpacityLevel(opacityLevel());
    return equation;
}

void TGEquation::setDelegate(TGScreenObjectDelegate *delegate)
{
    TGImage::setDelegate(delegate);
    // Remembered here so that a double click with an unsuitable delegate ends at once.
    m_delegateRespondsToEditingRequest = dynamic_cast<TGEquationEditingDelegate *>(delegate) != nullptr;
}

void TGEquation::updateEquationMathData(const QImage &image, const QByteArray &mathData)
{
    // The picture is stretched over the whole frame, rounded to whole pixels. An empty frame gives
    // a null picture; a null image with a real frame gives a transparent one.
    const QSize pictureSize = size().toSize();
    QImage picture;
    if (!pictureSize.isEmpty()) {
        picture = QImage(pictureSize, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        if (!image.isNull()) {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.drawImage(QRectF(picture.rect()), image, QRectF(image.rect()));
        }
    }
    setPlainImage(picture);
    setColor(color());
    m_mathData = mathData;
}

void TGEquation::performDoubleClickAction()
{
    if (!m_delegateRespondsToEditingRequest)
        return;
    if (auto *editingDelegate = dynamic_cast<TGEquationEditingDelegate *>(delegate()))
        editingDelegate->equationRequestsEditing(this);
}

bool TGEquation::setScreenObjectDataForXMLElement(const TGXMLElement &element)
{
    if (!TGImage::setScreenObjectDataForXMLElement(element))
        return false;
    const QString text = element.stringValueOfFirstChildElementNamedRecursiveSearch(kDataElementName, false);
    m_compatibleWithFormulary = !text.contains(QLatin1String(kMathMLMarker));
    // Cleared before the early return, so an element without data does not leave the previous
    // equation's bytes behind.
    m_mathData.clear();
    if (text.isEmpty())
        return true;
    bool isMathML = false;
    // MathML can also arrive written as hexadecimal digits. The marker then shows only after
    // decoding, which is why the flag is set a second time.
    m_mathData = mathDataForDataText(text, &isMathML);
    if (isMathML)
        m_compatibleWithFormulary = false;
    return true;
}

std::unique_ptr<TGXMLElement> TGEquation::screenObjectXMLElement() const
{
    std::unique_ptr<TGXMLElement> element = TGImage::screenObjectXMLElement();
    element->setAttributeWithStringValue(QStringLiteral("Type"), kEquationType);
    // Data without bytes still writes an empty Data element. The marker test must precede the hex
    // branch, which would otherwise turn MathML into digits.
    if (m_mathData.isEmpty()) {
        element->createAndAddChildNamed(kDataElementName);
    } else if (m_mathData.contains(kMathMLMarker)) {
        // MathML stays the text it came as, so MathType and other readers still see it as MathML.
        element->createAndAddChildNamedWithStringValue(kDataElementName, QString::fromUtf8(m_mathData));
    } else {
        element->createAndAddChildNamedWithStringValue(kDataElementName, dataDescriptionForData(m_mathData));
    }
    return element;
}

void TGEquation::setImageForElement(const TGXMLElement &imageElement)
{
    const bool namesAFile = imageElement.hasAttribute(kNameAttribute)
        || imageElement.hasAttribute(kFileExtensionAttribute) || imageElement.hasAttribute(kReferenceAttribute);
    // Without any of these attributes the file reference the object already has stays, and it
    // decides the branch below.
    if (namesAFile)
        setFileAttributesForImageElement(imageElement);
    // The old pictures go first, so a reference without a usable path leaves no stale picture.
    dropImages();
    if (isMissingOrBlank(fileReference())) {
        // Inline equation pictures are stored upside down.
        setPlainImage(Toolbelt::flippedImage(Toolbelt::imageForBase64EncodedString(imageElement.stringValue())));
    } else {
        const QString path = filePath();
        if (!path.isNull())
            setPlainImage(Toolbelt::imageForPathFlipped(path, false));
    }
}

std::unique_ptr<TGXMLElement> TGEquation::imageElement() const
{
    auto element = std::make_unique<TGXMLElement>(QStringLiteral("Image"));
    // Name only for a title with text: an empty Name says nothing, yet marks the element as naming a file.
    if (!title().isEmpty())
        element->setAttributeWithStringValue(kNameAttribute, title());
    if (!pathExtension().isNull())
        element->setAttributeWithStringValue(kFileExtensionAttribute, pathExtension());
    if (!fileReference().isNull())
        element->setAttributeWithStringValue(kReferenceAttribute, fileReference());
    // Flipped on writing to match the flip in setImageForElement(), so a saved inline picture
    // reads back upright.
    if (isMissingOrBlank(fileReference()))
        element->setStringValue(Toolbelt::flippedBase64String(image()));
    return element;
}

std::unique_ptr<TGEquation> TGEquation::instanceForXMLElement(const TGXMLElement &element)
{
    // Starts empty with a 200 x 200 frame from the margin; the element's data is then read over
    // it. Returns null if that reading fails.
    auto equation = std::make_unique<TGEquation>(QByteArray(), QImage(), QPointF(0, 0));
    if (!equation->setScreenObjectDataForXMLElement(element))
        return nullptr;
    return equation;
}

QString TGEquation::dataDescriptionForData(const QByteArray &data)
{
    static const char digits[] = "0123456789abcdef";
    QString text;
    text.reserve(2 + data.size() * 2 + data.size() / 4);
    text.append(QLatin1Char('<'));
    // Groups of four bytes are parted by a space: 05 01 00 0a 0b becomes "<0501000a 0b>", which
    // mathDataForDataText() can read back.
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (i > 0 && i % 4 == 0)
            text.append(QLatin1Char(' '));
        const auto byte = static_cast<quint8>(data.at(i));
        text.append(QLatin1Char(digits[byte >> 4]));
        text.append(QLatin1Char(digits[byte & 0x0f]));
    }
    text.append(QLatin1Char('>'));
    return text;
}

QByteArray TGEquation::mathDataForDataText(const QString &text, bool *isMathML)
{
    const std::optional<QString> digits = hexDigitsOfDataDescription(text);
    if (!digits) {
        // Not hexadecimal: MathML (or whatever else was stored) is kept exactly.
        const QByteArray data = text.toUtf8();
        if (isMathML)
            *isMathML = data.contains(kMathMLMarker);
        return data;
    }
    QByteArray data;
    data.reserve(digits->size() / 2);
    // Pairs of digits; a last lone digit has no byte to make.
    for (qsizetype i = 0; i + 1 < digits->size(); i += 2)
        data.append(static_cast<char>(digits->mid(i, 2).toUShort(nullptr, 16)));
    // The marker is looked for before any repair: MathML starts with "<" (60), which fails the
    // header test, so a repair would pack the text into garbage.
    const bool mathML = data.contains(kMathMLMarker);
    if (isMathML)
        *isMathML = mathML;
    return mathML ? data : repairedMathData(data);
}

// Undoes data in which each half byte was stored as a whole byte, as often as needed: 00 05 00 01
// 00 00 fails the header test because its second byte is 5, and packs to 05 01 00, which passes.
// Each round halves the length, rounding up. The loop ends even for unknown data, because a single
// byte is multiplied by 16 modulo 256 and reaches 0 after two rounds at most.
QByteArray TGEquation::repairedMathData(const QByteArray &data)
{
    QByteArray repaired = data;
    while (!repaired.isEmpty() && !looksLikeMTEFHeader(repaired)) {
        QByteArray packed;
        packed.reserve((repaired.size() + 1) / 2);
        for (qsizetype i = 0; i < repaired.size(); i += 2)
            packed.append(static_cast<char>((byteAt(repaired, i) * 16 + byteAt(repaired, i + 1)) % 256));
        repaired = packed;
    }
    return repaired;
}

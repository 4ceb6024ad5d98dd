/*
 * Hands equations to MathType as PDF or MathML and takes PDFs back, keeping the target of each
 * request under a random token. sendDataWithRefresh decides what may represent the selected
 * equation, and requestParameters builds the message. handleAppleEvent matches an answer to its
 * token, draws the first page with Poppler and reads the page dictionary with qpdf. Both reads
 * must succeed before the kept PDF, MathML and metrics change. Those kept values feed the next
 * request, so the equation they belong to is recorded with them.
 */
#include "Draftboard/equations/MathTypeController.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/equations/EquationAppController.h"
#include "Draftboard/equations/TGEquationProtocol.h"
#include "Platform/TGModal.h"
#include "Slidework/objects/TGEquation.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>

#include <poppler-qt6.h>
// Only qpdf's std::shared_ptr interface is used.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <chrono>
#include <exception>
#include <memory>
#include <stdexcept>

using TGEquationProtocol::ReplyError;

namespace {

// The reply comes from another program: its size, its page and its MathML are capped.
constexpr qsizetype MaximumPDFBytes = 16 * 1024 * 1024;
constexpr qreal MaximumPageSide = 8000; // points, drawn one pixel each
constexpr size_t MaximumMathMLBytes = 1024 * 1024;

// What MathML data holds (its namespace), as the equation's stored data is told apart.
const QByteArray MathMLMarker = QByteArrayLiteral("/Math/MathML");

// The error a send gives when MathType is not there to receive it.
constexpr int ProcessNotFoundError = -600;

// Collects a stream's decoded bytes and gives up past the cap.
class CappedBytes : public Pipeline
{
public:
    // The null next pipeline makes this the end of the chain: bytes are kept here and not passed
    // on.
    explicit CappedBytes(size_t cap)
        : Pipeline("MathML", nullptr)
        , m_cap(cap)
    {
    }
    void write(unsigned char const *data, size_t length) override
    {
        // The check runs before the append, so the stored size never exceeds the cap and the
        // subtraction cannot wrap. With 1,048,000 bytes held under the cap of 1,048,576, a chunk
        // of 576 still fits and one of 577 throws. readRawStream then reports Broken.
        if (length > m_cap - static_cast<size_t>(m_bytes.size()))
            throw std::length_error("the MathML is too long");
        m_bytes.append(reinterpret_cast<const char *>(data), static_cast<qsizetype>(length));
    }
    void finish() override { }
    const QByteArray &bytes() const { return m_bytes; }

private:
    size_t m_cap;
    QByteArray m_bytes;
};

// Integers and reals both count. A value of another type is treated like a missing key, so a
// malformed metric does not make the reply unreadable.
std::optional<float> numberFor(QPDFObjectHandle dictionary, const char *key)
{
    if (!dictionary.hasKey(key))
        return std::nullopt;
    QPDFObjectHandle value = dictionary.getKey(key);
    if (!value.isNumber())
        return std::nullopt;
    return static_cast<float>(value.getNumericValue());
}

// "Private" of the named entry of the page's "PieceInfo"; a null object when any step is missing.
QPDFObjectHandle privateDataOf(QPDFObjectHandle pieceInfo, const char *application)
{
    if (!pieceInfo.isDictionary() || !pieceInfo.hasKey(application))
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle entry = pieceInfo.getKey(application);
    if (!entry.isDictionary() || !entry.hasKey("/Private"))
        return QPDFObjectHandle::newNull();
    QPDFObjectHandle data = entry.getKey("/Private");
    return data.isDictionary() ? data : QPDFObjectHandle::newNull();
}

// NotRaw only costs the reply its MathML, while Broken makes getEGODataFromPDF refuse the whole
// reply.
enum class StreamRead { Raw, NotRaw, Broken };

// The stream's data with its lossless filters undone. Image-encoded data (JPEG and the like) and
// filters that can't be undone leave it NotRaw; data that fails to decode, or decodes past the
// cap, is Broken.
StreamRead readRawStream(QPDFObjectHandle stream, QByteArray &bytes)
{
    constexpr bool suppressWarnings = true;
    constexpr bool willRetry = false;
    try {
        QPDFObjectHandle filters = stream.getDict().getKey("/Filter");
        // The filter entry can be a name, an array or absent. An empty array counts as no
        // encoding, so the bytes are taken as they stand.
        const bool encoded = filters.isName() || (filters.isArray() && filters.getArrayNItems() > 0);
        // Without a pipeline this only tells whether the filters can be undone.
        bool decodable = false;
        // This decode level covers the general filters such as Flate and lossless special ones
        // such as run length, but not lossy ones such as JPEG.
        stream.pipeStreamData(nullptr, &decodable, 0, qpdf_dl_specialized, suppressWarnings, willRetry);
        if (encoded && !decodable)
            return StreamRead::NotRaw;
        CappedBytes sink(MaximumMathMLBytes);
        bool filtered = false;
        if (!stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized, suppressWarnings, willRetry))
            return StreamRead::Broken;
        // Assigned only after a complete decode, so the caller never sees part of a stream.
        bytes = sink.bytes();
    } catch (const std::exception &) {
        return StreamRead::Broken;
    }
    return StreamRead::Raw;
}

void applyDesignScience(QPDFObjectHandle data, MathTypeController::PieceInfo &info, bool &broken)
{
    info.baseline = numberFor(data, "/Baseline");
    const std::optional<float> left = numberFor(data, "/LeftSideBearing");
    const std::optional<float> right = numberFor(data, "/RightSideBearing");
    // The bearings travel as a pair, so a new value is never combined with an old one from an
    // earlier reply. A left bearing of 1.5 alone gives 1.5 and 0; with neither present, both
    // earlier values stay.
    if (left || right) {
        info.leftSideBearing = left.value_or(0);
        info.rightSideBearing = right.value_or(0);
    }
    if (!data.hasKey("/MathML"))
        return;
    QPDFObjectHandle stream = data.getKey("/MathML");
    if (!stream.isStream())
        return;
    QByteArray bytes;
    switch (readRawStream(stream, bytes)) {
    case StreamRead::Raw:
        // A stream that decodes to nothing also lands here, and its empty MathML then replaces the
        // earlier one.
        info.mathML = bytes;
        break;
    case StreamRead::NotRaw:
        break;
    case StreamRead::Broken:
        broken = true;
        break;
    }
}

void applyEGO(QPDFObjectHandle data, MathTypeController::PieceInfo &info)
{
    info.haveEGO = true;
    info.descent = numberFor(data, "/descent");
    QPDFObjectHandle rect = data.hasKey("/tactileRect") ? data.getKey("/tactileRect") : QPDFObjectHandle::newNull();
    // There are three outcomes. Without an array the rectangle is set to an empty one, which
    // clears that of an earlier reply. An array of the wrong length or with a non-number leaves
    // the member unset, so the earlier rectangle stays. Four numbers replace it.
    if (!rect.isArray()) {
        info.tactileRect = QRectF();
        return;
    }
    if (rect.getArrayNItems() != 4)
        return;
    double corners[4];
    for (int i = 0; i < 4; ++i) {
        QPDFObjectHandle corner = rect.getArrayItem(i);
        if (!corner.isNumber())
            return;
        corners[i] = corner.getNumericValue();
    }
    // Two opposite corners become a position and a size: [10 20 110 50] gives x 10, y 20, width
    // 100 and height 30. Corners in reverse order give a negative size, as nothing is normalized
    // here.
    info.tactileRect = QRectF(corners[0], corners[1], corners[2] - corners[0], corners[3] - corners[1]);
}

} // namespace

MathTypeController::MathTypeController()
{
    // Until setRequestSender is called, each send fails with this code and ends in the alert of
    // sendDataWithRefresh.
    m_requestSender = [](const QVariantMap &) { return ProcessNotFoundError; };
}

void MathTypeController::setRequestSender(const RequestSender &sender)
{
    m_requestSender = sender;
}

qint32 MathTypeController::tickCount()
{
    const auto sinceStart
        = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    // Multiplying before dividing keeps the fraction of a second: 1500 ms gives 90 ticks, where
    // dividing first would give 60. The cast through quint32 keeps the low 32 bits, so the result
    // turns negative after 2^31 ticks, about 414 days.
    return static_cast<qint32>(static_cast<quint32>(sinceStart.count() * 60 / 1000));
}

QVariantMap MathTypeController::requestParameters(const QImage &selectedImage, const QByteArray &someImageData,
    const QByteArray &mathML, qint32 token, qint32 ticks, Refresh refresh)
{
    QVariantMap request;
    // An edit hands back the last PDF when the selected equation's image draws into PDF.
    bool drawsIntoPDF = false;
    // The PDF written here is only a test and is thrown away. What goes out under DataKey is
    // someImageData, the bytes that MathType itself sent.
    if (!selectedImage.isNull()) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner scope destroys the painter and then the writer before the buffer is
            // examined.
            QPdfWriter writer(&buffer);
            // At 72 dpi one drawing unit is one point, so an image of 200 by 50 pixels gets a page
            // of 200 by 50 points.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(QSizeF(selectedImage.size()), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            QPainter painter;
            if (painter.begin(&writer)) {
                painter.drawImage(QPointF(0, 0), selectedImage);
                painter.end();
            }
        }
        drawsIntoPDF = !buffer.data().isEmpty();
    }
    if (drawsIntoPDF)
        request.insert(DataKey, someImageData);
    else if (!mathML.isEmpty())
        request.insert(DataKey, QString::fromUtf8(mathML));
    request.insert(TokenKey, token);
    request.insert(UniqKey, ticks);
    QStringList optionalKeys;
    // Sets the value and lists its key in one step, so the list under OptionalKeysKey cannot drift
    // from what was added. The data, the token and the tick count go in directly and are not
    // listed.
    const auto addOptional = [&](const QString &key, const QVariant &value) {
        request.insert(key, value);
        optionalKeys.append(key);
    };
    addOptional(FromKey, QStringLiteral("Draftboard"));
    addOptional(KickKey, static_cast<qlonglong>(QCoreApplication::applicationPid()));
    addOptional(ImageFormatKey, QStringLiteral("PDF "));
    if (refresh == Refresh::Redraw)
        addOptional(RefreshKey, true);
    request.insert(OptionalKeysKey, optionalKeys);
    return request;
}

bool MathTypeController::sendDataWithRefresh(Refresh refresh)
{
    // Taken before anything is sent, so the answer goes to the slide and equation of this moment.
    // Without a client slide the method returns false and shows no alert.
    const std::optional<EquationTarget> target = EquationPlacement::currentTarget();
    if (!target)
        return false;
    QImage selectedImage;
    // This also serves when nothing is selected: the request then carries the last reply's MathML,
    // if there is any.
    QByteArray lastMathML = mathML;
    if (TGEquation *equation = EquationAppController::selectedEquation()) {
        const bool madeByLastReply = target->thumbnailID == m_lastReplyEquation.thumbnailID
            && target->equationID == m_lastReplyEquation.equationID;
        if (madeByLastReply) {
            // A non-null image is what makes requestParameters choose the last PDF over the
            // MathML.
            selectedImage = equation->image();
        } else {
            // The last PDF and MathML are another equation's: this one is handed over as its own
            // MathML, or empty when its math data is not MathML.
            const QByteArray data = equation->mathData();
            lastMathML = data.contains(MathMLMarker) ? data : QByteArray();
        }
    }
    qint32 token = 0;
    do
        token = static_cast<qint32>(QRandomGenerator::system()->generate());
    while (token == 0 || m_pendingRequests.contains(token));
    const QVariantMap request
        = requestParameters(selectedImage, someImageData, lastMathML, token, tickCount(), refresh);
    // An empty sender function is reported like an absent MathType, with error -600.
    const int error = m_requestSender ? m_requestSender(request) : ProcessNotFoundError;
    if (error != 0) {
        TGModal::runAlert(QStringLiteral("Error sending apple event"),
            QStringLiteral("Error = %1\n\nMake sure MathType is running.").arg(error), { QStringLiteral("OK") },
            TGModalAlertStyle::Warning);
        return false;
    }
    // Filed only after the sender has returned 0, so a failed send leaves nothing pending. A
    // sender that delivers the answer before it returns would have it refused, as the token is not
    // yet known.
    m_pendingRequests.insert(token, *target);
    return true;
}

int MathTypeController::handleAppleEvent(const QVariantMap &reply)
{
    const QVariant token = reply.value(TokenKey);
    const QVariant data = reply.value(DataKey);
    if (token.typeId() != QMetaType::Int || data.typeId() != QMetaType::QByteArray)
        return static_cast<int>(ReplyError::ParameterMissing);
    const auto pending = m_pendingRequests.constFind(token.toInt());
    if (pending == m_pendingRequests.cend()) {
        qCWarning(lcDraftboard) << "A MathType reply that answers no request was ignored.";
        return static_cast<int>(ReplyError::NotHandled);
    }
    // Everything is read before anything is kept, so a broken PDF changes nothing.
    const QByteArray pdf = data.toByteArray();
    const QImage image = imageForPDF(pdf);
    // The dictionary is read only if the page could be drawn. A failure of either read ends in the
    // same refusal, and the request stays pending.
    const std::optional<PieceInfo> info = image.isNull() ? std::nullopt : getEGODataFromPDF(pdf);
    if (!info) {
        qCWarning(lcDraftboard) << "A MathType reply with an unreadable PDF was ignored.";
        return static_cast<int>(ReplyError::BadData);
    }
    someImageData = pdf;
    // This has to precede placeEquation, which is given the mathML member and not the value in
    // info.
    applyPieceInfo(*info);
    // Copied before the erase, which invalidates the iterator.
    const EquationTarget target = *pending;
    m_pendingRequests.erase(pending);
    const quint64 placed = EquationPlacement::placeEquation(target, image, mathML);
    // The placed ID is recorded because the target's own ID is 0 for a new equation. When nothing
    // was placed the record is reset, so the kept PDF is not offered for the equation of an older
    // reply.
    m_lastReplyEquation = placed ? EquationTarget { target.thumbnailID, placed } : EquationTarget();
    return static_cast<int>(ReplyError::None);
}

void MathTypeController::applyPieceInfo(const PieceInfo &info)
{
    if (info.baseline)
        mBaseline = *info.baseline;
    if (info.leftSideBearing && info.rightSideBearing) {
        mLeftSideBearing = *info.leftSideBearing;
        mRightSideBearing = *info.rightSideBearing;
    }
    // MathML stays that of an earlier reply when this one carries none.
    if (info.mathML)
        mathML = *info.mathML;
    // Assigned without a condition, unlike the other fields: a reply without an EGO entry turns
    // the flag off, while the descent and the tactile rectangle keep their earlier values.
    mHaveEGO = info.haveEGO;
    if (info.descent)
        mDescent = *info.descent;
    if (info.tactileRect)
        mTactileRect = *info.tactileRect;
}

QImage MathTypeController::imageForPDF(const QByteArray &pdf)
{
    if (pdf.isEmpty() || pdf.size() > MaximumPDFBytes)
        return QImage();
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document || document->isLocked() || document->numPages() < 1)
        return QImage();
    std::unique_ptr<Poppler::Page> page = document->page(0);
    if (!page)
        return QImage();
    const QSizeF size = page->pageSizeF();
    // Written as a negated range test so that a size that is not a number is refused too, since
    // every comparison with NaN is false.
    if (!(size.width() > 0 && size.height() > 0 && size.width() <= MaximumPageSide && size.height() <= MaximumPageSide))
        return QImage();
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    document->setPaperColor(Qt::transparent);
    return page->renderToImage(72, 72);
}

std::optional<MathTypeController::PieceInfo> MathTypeController::getEGODataFromPDF(const QByteArray &pdf)
{
    // The size is checked again because this function is public and can be called without
    // imageForPDF.
    if (pdf.isEmpty() || pdf.size() > MaximumPDFBytes)
        return std::nullopt;
    PieceInfo info;
    bool broken = false;
    try {
        QPDF document;
        document.setSuppressWarnings(true);
        // A reply whose cross-reference table is damaged is refused rather than guessed at.
        document.setAttemptRecovery(false);
        // qpdf reads from this memory without copying it, so the bytes must outlive the document,
        // which is local to the try block.
        document.processMemoryFile("MathType reply", pdf.constData(), static_cast<size_t>(pdf.size()));
        const std::vector<QPDFObjectHandle> &pages = document.getAllPages();
        if (pages.empty())
            return std::nullopt;
        QPDFObjectHandle page = pages.front();
        // A page without this entry is not an error: the result then has no values and haveEGO
        // false, and the reply is still taken for its drawing.
        QPDFObjectHandle pieceInfo
            = page.hasKey("/PieceInfo") ? page.getKey("/PieceInfo") : QPDFObjectHandle::newNull();
        QPDFObjectHandle designScience = privateDataOf(pieceInfo, "/DesignScience");
        if (designScience.isDictionary())
            applyDesignScience(designScience, info, broken);
        QPDFObjectHandle ego = privateDataOf(pieceInfo, "/EGO");
        if (ego.isDictionary())
            applyEGO(ego, info);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    // Metrics may already have been read at this point, but they are dropped with the rest, so a
    // reply is taken whole or not at all.
    if (broken)
        return std::nullopt;
    return info;
}

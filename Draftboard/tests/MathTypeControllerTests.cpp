// MathType's side of the equation bridge: the request it is sent, and its PDF replies read from
// the first page's dictionary, refused whole when broken, routed by their token.
#include "CanvasEditFixture.h"

#include "Draftboard/equations/EquationAppController.h"
#include "Draftboard/equations/MathTypeController.h"
#include "Draftboard/equations/TGEquationProtocol.h"
#include "Slidework/objects/TGEquation.h"

#include <QCoreApplication>
#include <QImage>

namespace Protocol = TGEquationProtocol;
using Refresh = MathTypeController::Refresh;

namespace {

// Compared byte for byte with what the controller takes out of a PDF, so it must go into the
// stream unchanged.
const QByteArray SampleMathML
    = QByteArrayLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><msup><mi>x</mi><mn>2</mn></msup></math>");

// The length is that of the data as passed, after any compression, and leaves out the line break
// before endstream. The extra entries follow the number directly, so they have to begin with a
// space, as in " /Filter /FlateDecode".
QByteArray stream(const QByteArray &dictionaryEntries, const QByteArray &data)
{
    return "<< /Length " + QByteArray::number(data.size()) + dictionaryEntries + " >>\nstream\n" + data + "\nendstream";
}

// A one-page PDF, 60 x 20 points, filled blue, whose page dictionary has the given /PieceInfo
// entries; object 5 is free for a MathML stream. Offsets and the cross-reference table are
// computed, so the file is exactly right.
QByteArray pdfWithPieceInfo(const QByteArray &pieceInfo, const QByteArray &mathMLStream = QByteArray(),
    const QByteArray &mediaBox = "0 0 60 20")
{
    // Sets the fill colour to blue and fills a 60 by 20 rectangle. A different mediaBox changes
    // the page size but not this drawing.
    const QByteArray content = "0 0 1 rg 0 0 60 20 re f";
    // An object's number is its position plus one, and references such as "4 0 R" rely on that
    // order. Without MathML the fifth object is written as null, so the numbering and the count
    // stay the same.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [" + mediaBox + "] /Contents 4 0 R /PieceInfo << " + pieceInfo
            + " >> >>",
        stream(QByteArray(), content),
        mathMLStream.isEmpty() ? QByteArray("null") : mathMLStream,
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, because the cross-reference table must give the
        // byte where "1 0 obj" and its like begin.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects.at(i) + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // The table has one entry more than there are objects, since entry 0 is the reserved free one:
    // five objects give "0 6".
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // An entry has to be exactly 20 bytes, as readers jump to it by number. The offset padded to
    // ten digits and the ten characters after it, including the space before the line break, add
    // up to that.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// The trailing space lets this be joined with ego() to form one /PieceInfo. Any "5 0 R" among the
// entries needs a stream passed to pdfWithPieceInfo as well.
QByteArray designScience(const QByteArray &entries)
{
    return "/DesignScience << /LastModified (D:20240101) /Private << " + entries + " >> >> ";
}
// With no entries this still writes an EGO dictionary, which differs from leaving it out: haveEGO
// becomes true although no descent is given.
QByteArray ego(const QByteArray &entries)
{
    return "/EGO << /LastModified (D:20240101) /Private << " + entries + " >> >> ";
}

// Everything a reply can carry.
QByteArray fullPDF(const QByteArray &mathML = SampleMathML)
{
    return pdfWithPieceInfo(designScience("/Baseline 4.5 /LeftSideBearing 1 /RightSideBearing 2 /MathML 5 0 R")
            + ego("/descent 3 /tactileRect [1 2 11 22]"),
        stream(QByteArray(), mathML));
}

// The zlib stream of qCompress, without its four-byte length.
QByteArray flate(const QByteArray &data)
{
    // PDF's FlateDecode expects a bare zlib stream, so Qt's length prefix would make the decoding
    // fail.
    return qCompress(data).mid(4);
}

class MathTypeControllerTest : public CanvasEditFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before the controller and torn down after it, so the
        // controller never outlives the slide environment it works on.
        CanvasEditFixture::SetUp();
        m_controller = std::make_unique<MathTypeController>();
        // Replaces the real sending: the request is recorded and 0 reports success. It then stays
        // pending until a reply with its token is handled.
        m_controller->setRequestSender([this](const QVariantMap &request) {
            m_requests.append(request);
            return 0;
        });
    }
    void TearDown() override
    {
        m_controller.reset();
        CanvasEditFixture::TearDown();
    }
    TGEquation *addEquation(const QByteArray &mathData, const QPointF &position)
    {
        return CanvasEditFixture::addEquation(mathData, position, QColor(Qt::red));
    }
    // Sends a request for the current selection; the reply to it with the PDF.
    QVariantMap replyToNextRequest(const QByteArray &pdf)
    {
        // Each call really sends a request, so the selection at this moment decides which equation
        // the reply is for, and the pending count rises by one. Handling the reply is left to the
        // caller.
        EXPECT_TRUE(m_controller->sendDataWithRefresh(Refresh::Keep));
        return { { MathTypeController::TokenKey, m_requests.last().value(MathTypeController::TokenKey) },
            { MathTypeController::DataKey, pdf } };
    }
    TGEquation *equationAt(int index)
    {
        // Gives null when the object at that index is not an equation, so callers check the result
        // before using it.
        return dynamic_cast<TGEquation *>(slideController().clientSlide()->objectAtIndex(index));
    }

    std::unique_ptr<MathTypeController> m_controller;
    QList<QVariantMap> m_requests;
};

// A copy of the values the controller has read, so a state can be kept and compared after later
// replies.
struct Fields
{
    float baseline, left, right;
    QByteArray mathML;
    bool haveEGO;
    float descent;
    QRectF tactileRect;
};

Fields fieldsOf(const MathTypeController &controller)
{
    return { controller.baseline(), controller.leftSideBearing(), controller.rightSideBearing(),
        controller.mathMLData(), controller.haveEGO(), controller.descent(), controller.tactileRect() };
}

void expectFields(const MathTypeController &controller, const Fields &expected, const char *name)
{
    const Fields actual = fieldsOf(controller);
    // Comparing floats exactly is fine here, because the values used, such as 4.5 and 1.5, have
    // exact binary forms.
    EXPECT_EQ(actual.baseline, expected.baseline) << name;
    EXPECT_EQ(actual.left, expected.left) << name;
    EXPECT_EQ(actual.right, expected.right) << name;
    EXPECT_EQ(actual.mathML, expected.mathML) << name;
    EXPECT_EQ(actual.haveEGO, expected.haveEGO) << name;
    EXPECT_EQ(actual.descent, expected.descent) << name;
    EXPECT_EQ(actual.tactileRect, expected.tactileRect) << name;
}

} // namespace

TEST_F(MathTypeControllerTest, ARepliesPageDictionaryFillsTheFieldsItCarriesAndLeavesTheRest)
{
    openSlideWithThreeObjects();
    const QByteArray otherMathML = QByteArrayLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"/>");
    // The PDF gives two corners, [1 2 11 22], while QRectF takes a corner and a size: 11 - 1 = 10
    // wide and 22 - 2 = 20 high.
    const QRectF fullRect(1, 2, 10, 20);
    // Each case follows a reply with everything, so "left as it was" shows as the full values.
    const Fields full { 4.5f, 1, 2, SampleMathML, true, 3, fullRect };
    struct Case
    {
        const char *name;
        QByteArray pdf;
        Fields expected;
    };
    // A missing baseline, descent or MathML leaves the old value, but haveEGO follows the latest
    // reply. Bearings go in pairs: a left one of 1.5 alone sets the right one to 0. An EGO
    // dictionary without a tactileRect clears the rectangle, whereas one with three numbers, or no
    // EGO at all, leaves it as it was.
    const Case cases[] = {
        { "everything", fullPDF(otherMathML), { 4.5f, 1, 2, otherMathML, true, 3, fullRect } },
        { "EGO without DesignScience", pdfWithPieceInfo(ego("/descent 7 /tactileRect [0 0 5 5]")),
            { 4.5f, 1, 2, SampleMathML, true, 7, QRectF(0, 0, 5, 5) } },
        { "neither", pdfWithPieceInfo(QByteArray()), { 4.5f, 1, 2, SampleMathML, false, 3, fullRect } },
        { "only the left bearing stores both", pdfWithPieceInfo(designScience("/LeftSideBearing 1.5") + ego("")),
            { 4.5f, 1.5f, 0, SampleMathML, true, 3, QRectF() } },
        { "a tactile rectangle of three numbers", pdfWithPieceInfo(ego("/descent 2 /tactileRect [1 2 3]")),
            { 4.5f, 1, 2, SampleMathML, true, 2, fullRect } },
        { "JPEG-encoded MathML is not taken",
            pdfWithPieceInfo(designScience("/Baseline 6 /MathML 5 0 R"), stream(" /Filter /DCTDecode", otherMathML)),
            { 6, 1, 2, SampleMathML, false, 3, fullRect } },
        { "compressed MathML is decoded",
            pdfWithPieceInfo(designScience("/MathML 5 0 R"), stream(" /Filter /FlateDecode", flate(otherMathML))),
            { 4.5f, 1, 2, otherMathML, false, 3, fullRect } },
    };
    for (const Case &testCase : cases) {
        // A new controller for each case keeps values from the case before out of the comparison.
        // It needs the recording sender again, since SetUp gave that only to the first one.
        m_controller = std::make_unique<MathTypeController>();
        m_controller->setRequestSender([this](const QVariantMap &request) {
            m_requests.append(request);
            return 0;
        });
        expectFields(*m_controller, { 0, 0, 0, QByteArray(), false, 0, QRectF() }, "a new controller is zeroed");
        ASSERT_EQ(m_controller->handleAppleEvent(replyToNextRequest(fullPDF())), 0) << testCase.name;
        expectFields(*m_controller, full, testCase.name);
        ASSERT_EQ(m_controller->handleAppleEvent(replyToNextRequest(testCase.pdf)), 0) << testCase.name;
        expectFields(*m_controller, testCase.expected, testCase.name);
        // The whole reply is kept, not only the fields read from it, because a later edit sends
        // this PDF back.
        EXPECT_EQ(m_controller->imageData(), testCase.pdf) << testCase.name;
    }
}

// Reading has to finish before anything is stored. Otherwise a PDF that fails halfway would leave
// a mixture of old and new fields.
TEST_F(MathTypeControllerTest, ABrokenPDFIsRefusedAndChangesNothing)
{
    openSlideWithThreeObjects();
    const QByteArray earlier = fullPDF();
    ASSERT_EQ(m_controller->handleAppleEvent(replyToNextRequest(earlier)), 0);
    const Fields before = fieldsOf(*m_controller);
    const QString slideBefore = slideXML();

    QByteArray badCrossReference = fullPDF();
    // Puts a 9 in front of the offset, so that 750, say, would become 9750 and point far past the
    // end of the file.
    badCrossReference.replace("startxref\n", "startxref\n9");
    struct Case
    {
        const char *name;
        QByteArray pdf;
    };
    // The two million equal bytes compress to very little, so the cap must apply to the decoded
    // size. The oversized page carries a readable Baseline of 9, which must not be taken over
    // either.
    const Case cases[] = {
        { "empty", QByteArray() },
        { "not a PDF", QByteArrayLiteral("%PDF-1.4\nnothing here") },
        { "truncated", earlier.left(earlier.size() / 2) },
        { "cut before its end", earlier.chopped(40) },
        { "a cross-reference table that is not there", badCrossReference },
        { "MathML that fails to decode",
            pdfWithPieceInfo(designScience("/MathML 5 0 R"), stream(" /Filter /FlateDecode", "not compressed")) },
        { "MathML decoding past its cap",
            pdfWithPieceInfo(designScience("/MathML 5 0 R"),
                stream(" /Filter /FlateDecode", flate(QByteArray(2 * 1024 * 1024, 'x')))) },
        { "a page too large to draw", pdfWithPieceInfo(designScience("/Baseline 9"), QByteArray(), "0 0 90000 20") },
    };
    for (const Case &testCase : cases) {
        // Read before the helper sends its request. A refused reply does not use up that request,
        // so the count ends one higher, and it grows by one with each case.
        const int pending = m_controller->pendingRequestCount();
        EXPECT_EQ(m_controller->handleAppleEvent(replyToNextRequest(testCase.pdf)), int(Protocol::ReplyError::BadData))
            << testCase.name;
        expectFields(*m_controller, before, testCase.name);
        EXPECT_EQ(m_controller->imageData(), earlier) << testCase.name;
        EXPECT_EQ(m_controller->pendingRequestCount(), pending + 1) << testCase.name;
    }
    EXPECT_EQ(slideXML(), slideBefore);
    // Drawing uses one pixel per point, so a page of 60 by 20 points gives an image of that size,
    // and its middle pixel has the fill colour.
    const QImage page = MathTypeController::imageForPDF(earlier);
    ASSERT_EQ(page.size(), QSize(60, 20)) << "the unbroken PDF still draws";
    EXPECT_EQ(page.pixelColor(30, 10), QColor(Qt::blue));
}

TEST_F(MathTypeControllerTest, TheRequestCarriesTheLastPDFOrMathMLAndTheOptionalKeysInOrder)
{
    openSlideWithThreeObjects();
    // Insert, first use: no data.
    ASSERT_TRUE(m_controller->sendDataWithRefresh(Refresh::Keep));
    // A copy, because m_requests grows below while the first token is still needed for the reply
    // and for a later comparison.
    const QVariantMap insert = m_requests.last();
    EXPECT_FALSE(insert.contains(MathTypeController::DataKey));
    // The stored type is checked as well as the value, since a QVariant holding another kind of
    // number would still convert with toInt().
    EXPECT_EQ(insert.value(MathTypeController::TokenKey).typeId(), QMetaType::Int);
    EXPECT_NE(insert.value(MathTypeController::TokenKey).toInt(), 0);
    EXPECT_EQ(insert.value(MathTypeController::UniqKey).typeId(), QMetaType::Int);
    EXPECT_EQ(insert.value(MathTypeController::FromKey).toString(), QStringLiteral("Draftboard"));
    EXPECT_EQ(insert.value(MathTypeController::KickKey).toLongLong(), QCoreApplication::applicationPid());
    // The trailing space belongs to the value, which is four characters long.
    EXPECT_EQ(insert.value(MathTypeController::ImageFormatKey).toString(), QStringLiteral("PDF "));
    EXPECT_FALSE(insert.contains(MathTypeController::RefreshKey));
    const QStringList optionalKeys = { QStringLiteral("From"), QStringLiteral("Kick"), QStringLiteral("iFmt") };
    EXPECT_EQ(insert.value(MathTypeController::OptionalKeysKey).toStringList(), optionalKeys);

    const QByteArray pdf = fullPDF();
    // Built by hand because replyToNextRequest would send a second request, and this reply has to
    // answer the first.
    ASSERT_EQ(
        m_controller->handleAppleEvent({ { MathTypeController::TokenKey, insert.value(MathTypeController::TokenKey) },
            { MathTypeController::DataKey, pdf } }),
        0);
    // The slide's three objects have the indexes 0 to 2, so the inserted equation is at 3.
    TGEquation *equation = equationAt(3);
    ASSERT_TRUE(equation);

    // Editing it hands back the PDF.
    equation->select();
    ASSERT_TRUE(m_controller->sendDataWithRefresh(Refresh::Keep));
    // The type tells the two kinds of data apart: a PDF travels as bytes and MathML as a string.
    EXPECT_EQ(m_requests.last().value(MathTypeController::DataKey).typeId(), QMetaType::QByteArray);
    EXPECT_EQ(m_requests.last().value(MathTypeController::DataKey).toByteArray(), pdf);

    // With nothing selected the MathML goes, as text.
    slideController().clientSlide()->deselectAllObjects();
    ASSERT_TRUE(m_controller->sendDataWithRefresh(Refresh::Keep));
    EXPECT_EQ(m_requests.last().value(MathTypeController::DataKey).typeId(), QMetaType::QString);
    EXPECT_EQ(m_requests.last().value(MathTypeController::DataKey).toString(), QString::fromUtf8(SampleMathML));
    EXPECT_NE(m_requests.last().value(MathTypeController::TokenKey), insert.value(MathTypeController::TokenKey));

    // Another equation goes as its own MathML, never as the last reply's PDF; one whose data is
    // not MathML goes without data.
    const QByteArray otherMathML
        = QByteArrayLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>y</mi></math>");
    TGEquation *other = addEquation(otherMathML, QPointF(400, 400));
    other->select();
    ASSERT_TRUE(m_controller->sendDataWithRefresh(Refresh::Keep));
    // The controller still holds the last reply's PDF and MathML at this point. Sending either
    // would open the wrong equation for editing.
    EXPECT_EQ(m_requests.last().value(MathTypeController::DataKey).toString(), QString::fromUtf8(otherMathML));
    slideController().clientSlide()->deselectAllObjects();
    // The literal contains a zero byte, which QByteArrayLiteral keeps because it takes its length
    // from the array. Such data is held back, and the earlier MathML is not sent in its place.
    addEquation(QByteArrayLiteral("\x05\x01\x00x"), QPointF(400, 600))->select();
    ASSERT_TRUE(m_controller->sendDataWithRefresh(Refresh::Keep));
    EXPECT_FALSE(m_requests.last().contains(MathTypeController::DataKey));

    // Builds the parameters directly with no image or data, so 7 and 99 show that the token and
    // the unique number are passed through unchanged. Redraw adds its key at the end of the
    // optional ones.
    const QVariantMap refresh
        = MathTypeController::requestParameters(QImage(), QByteArray(), QByteArray(), 7, 99, Refresh::Redraw);
    EXPECT_EQ(refresh.value(MathTypeController::RefreshKey), QVariant(true));
    EXPECT_EQ(refresh.value(MathTypeController::OptionalKeysKey).toStringList(),
        optionalKeys + QStringList { QStringLiteral("Rfsh") });
    EXPECT_EQ(refresh.value(MathTypeController::TokenKey).toInt(), 7);
    EXPECT_EQ(refresh.value(MathTypeController::UniqKey).toInt(), 99);
}

TEST_F(MathTypeControllerTest, ASendErrorShowsTheWarningAndLeavesNoRequestPending)
{
    openSlideWithThreeObjects();
    m_controller->setRequestSender([](const QVariantMap &) { return -609; });
    // The answer is queued before the call because the alert is shown from inside it.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    EXPECT_FALSE(m_controller->sendDataWithRefresh(Refresh::Keep));
    ASSERT_EQ(TGModal::presentedRequests().size(), 1);
    const TGModalRequest alert = TGModal::presentedRequests().first();
    EXPECT_EQ(alert.title, QStringLiteral("Error sending apple event"));
    EXPECT_EQ(alert.message, QStringLiteral("Error = -609\n\nMake sure MathType is running."));
    EXPECT_EQ(alert.buttons, QStringList { QStringLiteral("OK") });
    EXPECT_EQ(alert.alertStyle, TGModalAlertStyle::Warning);
    // A request that could not be sent will get no reply, so it must not stay in the pending list.
    EXPECT_EQ(m_controller->pendingRequestCount(), 0);

    // The shared controller's own sender has nothing to send to on this platform.
    TGModal::queueAnswer(TGModalAnswer::buttonAt(0));
    EXPECT_FALSE(EquationAppController::sharedInstance().mathTypeController().sendDataWithRefresh(Refresh::Keep));
    // The list of alerts keeps growing, so the second failure makes it 2.
    EXPECT_EQ(TGModal::presentedRequests().size(), 2);
}

TEST_F(MathTypeControllerTest, AReplyActsOnlyOnTheEquationItsRequestWasFor)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    TGEquation *first = addEquation(QByteArrayLiteral("a"), QPointF(100, 100));
    TGEquation *second = addEquation(QByteArrayLiteral("b"), QPointF(400, 100));
    first->select();
    // The request goes out while the first equation is selected, and that equation is remembered
    // under the token. The reply is held back so the selection can change in between.
    const QVariantMap edit = replyToNextRequest(fullPDF());
    // The selection moves before the reply comes.
    slide.deselectAllObjects();
    second->select();

    QVariantMap unknown = edit;
    // One request has been sent so far, so the next number belongs to none.
    unknown[MathTypeController::TokenKey] = edit.value(MathTypeController::TokenKey).toInt() + 1;
    EXPECT_EQ(m_controller->handleAppleEvent(unknown), int(Protocol::ReplyError::NotHandled));
    QVariantMap withoutData = edit;
    withoutData.remove(MathTypeController::DataKey);
    // A reply without data is refused but must not use up the token, because the same request is
    // answered properly below.
    EXPECT_EQ(m_controller->handleAppleEvent(withoutData), int(Protocol::ReplyError::ParameterMissing));
    EXPECT_TRUE(m_controller->imageData().isEmpty());

    EXPECT_EQ(m_controller->handleAppleEvent(edit), 0);
    EXPECT_EQ(first->mathData(), SampleMathML);
    EXPECT_EQ(second->mathData(), QByteArrayLiteral("b"));
    EXPECT_EQ(slide.count(), 5) << "an edit adds nothing";
    // A handled reply removes its request, so a repeated one finds no match and cannot change the
    // equation twice.
    EXPECT_EQ(m_controller->handleAppleEvent(edit), int(Protocol::ReplyError::NotHandled)) << "answered once";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Equation"));
    // One step has to bring back the old data, so the whole reply must count as a single undoable
    // action.
    undo().undo();
    EXPECT_EQ(first->mathData(), QByteArrayLiteral("a"));

    // An insert's reply without MathML keeps the earlier MathML as the new equation's data.
    slide.deselectAllObjects();
    // With nothing selected the reply inserts an equation. This PDF has no MathML, so the
    // controller still holds the one from the edit; undoing that edit changed the equation but not
    // the controller.
    ASSERT_EQ(m_controller->handleAppleEvent(replyToNextRequest(pdfWithPieceInfo(ego("")))), 0);
    ASSERT_EQ(slide.count(), 6);
    TGEquation *added = equationAt(5);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->origin(), QPointF(10, 10));
    // The 60 by 20 page gains 200 each way, making the new object 260 by 220.
    EXPECT_EQ(added->size(), QSizeF(60 + 200, 20 + 200)) << "the page drawn at its size in points";
    EXPECT_EQ(added->mathData(), SampleMathML);
    EXPECT_TRUE(slideController().slideHasBeenModified());
}

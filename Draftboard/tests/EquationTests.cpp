// The equation bridge: the pictures' bytes, and requests and replies routed by their token.
#include "CanvasEditFixture.h"

#include "Draftboard/equations/EquationAppController.h"
#include "Draftboard/equations/FormularyController.h"
#include "Draftboard/equations/TGEquationPicture.h"
#include "Draftboard/equations/TGEquationProtocol.h"
#include "Slidework/objects/TGEquation.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

using namespace TGEquationPicture;
namespace Protocol = TGEquationProtocol;

namespace {

// Writes a big-endian 16-bit length into a copy of the picture, six bytes past the start of
// "MATH": behind its four letters and the two bytes that follow them. The picture comes in by
// value, so the caller's stays as it was. It must contain "MATH" with at least eight bytes from
// the marker on, because neither is checked here.
QByteArray withLengthAt(QByteArray picture, quint16 length)
{
    const qsizetype marker = picture.indexOf("MATH");
    qToBigEndian(length, picture.data() + marker + 6);
    return picture;
}

// Encodes a plain black image as PNG in memory. The buffer writes straight into the byte array,
// which then holds a picture that the controller can decode.
QByteArray png(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(EquationPictureTest, ReplyPicturesAreReadWithEveryLengthChecked)
{
    // The one well-formed reply from which the broken ones below are cut or patched, so each
    // differs from it in a single respect.
    const QByteArray reply = *replyPictureForMathData(QByteArrayLiteral("x^2"), QSize(40, 20));
    struct Case
    {
        const char *name;
        QByteArray picture;
        ReplyParse result;
        QByteArray mathData;
    };
    // A missing marker is told apart from a broken length. With the cut right behind "MATH" the
    // marker is found but the length field lies outside the bytes, which counts as overlong and
    // not as too short. A length of 500 fails because only the three bytes of "x^2" were put in.
    const Case cases[] = {
        { "math data", reply, ReplyParse::MathData, QByteArrayLiteral("x^2") },
        { "no MATH", QByteArray(reply).replace("MATH", "MAT_"), ReplyParse::NoMathData, {} },
        { "too short", reply.left(9), ReplyParse::TooShort, {} },
        { "marker at the end", reply.left(reply.indexOf("MATH") + 4), ReplyParse::Overlong, {} },
        { "length past the end", withLengthAt(reply, 500), ReplyParse::Overlong, {} },
        { "length over the limit", withLengthAt(reply, 32767), ReplyParse::Overlong, {} },
    };
    for (const Case &testCase : cases) {
        const ParsedReplyPicture parsed = parseReplyPicture(testCase.picture);
        EXPECT_EQ(parsed.result, testCase.result) << testCase.name;
        // A failed parse must also leave the math data empty, so that no partly read bytes reach a
        // caller.
        EXPECT_EQ(parsed.mathData, testCase.mathData) << testCase.name;
    }
    EXPECT_EQ(parseReplyPicture(reply).frame, QRect(0, 0, 40, 20));
    // One byte over the limit gives no picture at all instead of a shortened one.
    EXPECT_FALSE(replyPictureForMathData(QByteArray(MaximumMathDataLength + 1, 'x'), QSize(1, 1)));
}

TEST(EquationPictureTest, EditPicturesCarryTheMathDataBehindMathAndAZeroUpToTheLimit)
{
    // The literal keeps its embedded zero byte, so the data is 3 + 7 = 10 bytes long. Code that
    // treated it as a C string would stop after two.
    const QByteArray mathData = QByteArrayLiteral("\x05\x01\x00sqrt(2)");
    const std::optional<QByteArray> picture = editPictureForMathData(mathData, QSizeF(100.4, 30.6));
    ASSERT_TRUE(picture);
    // 100.4 + 0.5 = 100.9 becomes 100, and 30.6 + 0.5 = 31.1 becomes 31.
    EXPECT_EQ(parseReplyPicture(*picture).frame, QRect(0, 0, 100, 31)) << "each side + 0.5, truncated";
    const qsizetype marker = picture->indexOf("MATH");
    EXPECT_EQ(picture->mid(marker + 4, 2), QByteArray(2, '\0'));
    // The size sits in the two bytes before the marker: 10 bytes of data, four letters and two
    // zeros make 16. That leaves no room for a separate length like the one withLengthAt() patches
    // in a reply picture.
    EXPECT_EQ(qFromBigEndian<quint16>(picture->constData() + marker - 2), mathData.size() + 6) << "the comment size";
    EXPECT_EQ(mathDataOfEditPicture(*picture), mathData);

    // The limit itself is still allowed; the first length refused is one more.
    EXPECT_TRUE(editPictureForMathData(QByteArray(MaximumMathDataLength, 'x'), QSizeF(1, 1)));
    EXPECT_FALSE(editPictureForMathData(QByteArray(MaximumMathDataLength + 1, 'x'), QSizeF(1, 1)));
    // The cut keeps "MATH", the two zeros and two bytes of data, while the comment size still
    // promises 16 bytes.
    EXPECT_FALSE(mathDataOfEditPicture(picture->left(marker + 8))) << "a comment running past the end";
}

namespace {

// Runs the controller without a second process: requests are recorded instead of sent, and each
// test hands the replies in itself.
class EquationBridgeTest : public CanvasEditFixture
{
protected:
    void SetUp() override
    {
        CanvasEditFixture::SetUp();
        m_controller = std::make_unique<FormularyController>(QDBusConnection::sessionBus());
        m_controller->setRequestSender([this](const QVariantMap &request) {
            m_requests.append(request);
            // The name returned here is the peer the request went to. Replies are accepted from
            // this name, and the same reply from ":1.other" is turned away.
            return QStringLiteral(":1.formulary");
        });
    }
    void TearDown() override
    {
        // The controller goes first, while the editor of the base fixture and the list its sender
        // writes to still exist.
        m_controller.reset();
        CanvasEditFixture::TearDown();
    }
    TGEquation *addEquation(const QByteArray &mathData, const QPointF &position)
    {
        return CanvasEditFixture::addEquation(mathData, position, QColor(Qt::blue));
    }
    // Builds a good reply to a recorded request. The token and the uniq value are copied from the
    // request, since the token is what ties the reply to its equation. The math data must be
    // within the limit, because the picture is dereferenced unchecked.
    QVariantMap replyTo(const QVariantMap &request, const QByteArray &mathData)
    {
        return { { Protocol::TokenKey, request.value(Protocol::TokenKey) },
            { Protocol::DataKey, *replyPictureForMathData(mathData, QSize(30, 10)) },
            { Protocol::UniqKey, request.value(Protocol::UniqKey) }, { Protocol::PNGKey, png(QSize(30, 10)) } };
    }

    std::unique_ptr<FormularyController> m_controller;
    QList<QVariantMap> m_requests;
};

} // namespace

TEST_F(EquationBridgeTest, AReplyActsOnlyOnTheEquationItsRequestWasFor)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    TGEquation *first = addEquation(QByteArrayLiteral("a+b"), QPointF(100, 100));
    TGEquation *second = addEquation(QByteArrayLiteral("c"), QPointF(400, 100));
    // The selected equation makes the next request an edit: it carries the equation's picture and
    // a uniq value of 0. Without a selected equation the request is an insertion with the value 1,
    // as in the next test.
    first->select();
    ASSERT_TRUE(m_controller->openFormularyWindow());
    ASSERT_EQ(m_requests.size(), 1);
    const QVariantMap edit = m_requests.first();
    EXPECT_EQ(edit.value(Protocol::UniqKey).toInt(), 0);
    EXPECT_EQ(mathDataOfEditPicture(edit.value(Protocol::DataKey).toByteArray()), QByteArrayLiteral("a+b"));

    // The selection moves before the reply comes.
    slide.deselectAllObjects();
    second->select();
    const QVariantMap reply = replyTo(edit, QByteArrayLiteral("a+b+1"));
    // The refused replies come before the good one on purpose: neither a wrong peer nor a missing
    // key may use up the token, or the good reply would no longer be handled.
    EXPECT_EQ(
        m_controller->handleEquationReply(reply, QStringLiteral(":1.other")), int(Protocol::ReplyError::NotHandled))
        << "from another peer";
    QVariantMap withoutUniq = reply;
    withoutUniq.remove(Protocol::UniqKey);
    EXPECT_EQ(m_controller->handleEquationReply(withoutUniq, QStringLiteral(":1.formulary")),
        int(Protocol::ReplyError::ParameterMissing));
    EXPECT_EQ(m_controller->handleEquationReply(reply, QStringLiteral(":1.formulary")), 0);
    EXPECT_EQ(first->mathData(), QByteArrayLiteral("a+b+1"));
    // The second equation is selected by now, so a reply applied to the selection instead of the
    // token's equation would show up here.
    EXPECT_EQ(second->mathData(), QByteArrayLiteral("c"));
    EXPECT_EQ(
        m_controller->handleEquationReply(reply, QStringLiteral(":1.formulary")), int(Protocol::ReplyError::NotHandled))
        << "a token is answered once";
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Equation"));
    undo().undo();
    EXPECT_EQ(first->mathData(), QByteArrayLiteral("a+b"));
}

TEST_F(EquationBridgeTest, AnInsertReplyAddsAnEquationAtTenTenAndBadRepliesChangeNothing)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    ASSERT_TRUE(m_controller->openFormularyWindow());
    const QVariantMap insert = m_requests.last();
    EXPECT_EQ(insert.value(Protocol::UniqKey).toInt(), 1);
    EXPECT_FALSE(insert.contains(Protocol::DataKey));
    EXPECT_EQ(insert.value(Protocol::FromKey).toString(), AppController::applicationName());

    const QString before = slideXML();
    QVariantMap overlong = replyTo(insert, QByteArrayLiteral("x"));
    // 40000 fits the unsigned field but is above 32767, so it would turn negative if it were read
    // as a signed 16-bit number.
    overlong[Protocol::DataKey] = withLengthAt(overlong.value(Protocol::DataKey).toByteArray(), 40000);
    EXPECT_EQ(m_controller->handleEquationReply(overlong, QStringLiteral(":1.formulary")),
        int(Protocol::ReplyError::BadData));
    QVariantMap noPicture = replyTo(insert, QByteArrayLiteral("x"));
    noPicture[Protocol::PNGKey] = QByteArrayLiteral("not a picture");
    EXPECT_EQ(m_controller->handleEquationReply(noPicture, QStringLiteral(":1.formulary")),
        int(Protocol::ReplyError::BadData));
    // The slide's whole XML is compared, so a half-made equation or a changed object would show as
    // well.
    EXPECT_EQ(slideXML(), before);

    // Without "MATH" the equation still comes, with no math data.
    QVariantMap plain = replyTo(insert, QByteArrayLiteral("x"));
    // The replacement is as long as the marker, so no other byte of the picture moves. The request
    // is still open after two bad replies, which is why its token works here.
    plain[Protocol::DataKey] = plain.value(Protocol::DataKey).toByteArray().replace("MATH", "NONE");
    EXPECT_EQ(m_controller->handleEquationReply(plain, QStringLiteral(":1.formulary")), 0);
    // The new equation joins the three objects of the slide and so stands at index 3.
    ASSERT_EQ(slide.count(), 4);
    auto *equation = dynamic_cast<TGEquation *>(slide.objectAtIndex(3));
    ASSERT_TRUE(equation);
    EXPECT_EQ(equation->origin(), QPointF(10, 10));
    EXPECT_TRUE(equation->mathData().isEmpty());
}

/*
 * Checks the XML that carries calls between a Flash movie and its host, and the reading of a
 * movie's rectangle from its first bytes. Values go through valueXML and requestXML, and
 * parseRequest has to bring back the same name and arguments; malformed requests have to be
 * refused. The rectangle test builds its movie in memory and calls a static method, so nothing
 * here starts the web engine.
 */
#include "FlashKit/ESExternalInterface.h"
#include "FlashKit/ESWebFlashPlayer.h"
#include "Testkit/TGTestSWF.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ESExternalInterface;

TEST(ESExternalInterfaceTest, ValuesAreWrittenAsTheFlashPlayerWritesThem)
{
    // Each row holds a JSON value and the exact text expected for it. The same text serves twice,
    // for writing the value and for writing it again after a round trip.
    const struct
    {
        QJsonValue value;
        const char *xml;
    } rows[] = {
        { QJsonValue(QStringLiteral("a < b & \"c\"")), "<string>a &lt; b &amp; &quot;c&quot;</string>" },
        { QJsonValue(2.5), "<number>2.5</number>" },
        { QJsonValue(true), "<true/>" },
        { QJsonValue(false), "<false/>" },
        { QJsonValue(QJsonValue::Null), "<null/>" },
        { QJsonValue(QJsonValue::Undefined), "<undefined/>" },
        { QJsonArray { 1, QStringLiteral("x") },
            "<array><property id=\"0\"><number>1</number></property>"
            "<property id=\"1\"><string>x</string></property></array>" },
        { QJsonObject { { QStringLiteral("k"), true } }, "<object><property id=\"k\"><true/></property></object>" },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.xml);
        EXPECT_EQ(valueXML(row.value), QString::fromUtf8(row.xml));
        // And read back from a call (an undefined argument can't be told from null there).
        if (row.value.isUndefined())
            continue;
        // Comparing the XML of the parsed value, not the value itself, lets one expected text
        // cover both directions.
        QString name;
        QJsonArray arguments;
        ASSERT_TRUE(parseRequest(requestXML(QStringLiteral("f"), QJsonArray { row.value }), &name, &arguments));
        EXPECT_EQ(name, QStringLiteral("f"));
        ASSERT_EQ(arguments.size(), 1);
        EXPECT_EQ(valueXML(arguments.at(0)), QString::fromUtf8(row.xml));
    }
    // Without arguments the request has no arguments element at all, and the invoke element is
    // still written with separate start and end tags.
    EXPECT_EQ(requestXML(QStringLiteral("flashready"), {}), "<invoke name=\"flashready\" returntype=\"xml\"></invoke>");
}

TEST(ESExternalInterfaceTest, XMLHandedOverInsideAStringStaysAsWritten)
{
    QString name;
    QJsonArray arguments;
    ASSERT_TRUE(parseRequest(QStringLiteral("<invoke name=\"SetData\"><arguments><string><Config><Item>1 &amp; 2</Item>"
                                            "</Config></string><string>x &amp; y</string></arguments></invoke>"),
        &name, &arguments));
    EXPECT_EQ(name, QStringLiteral("SetData"));
    ASSERT_EQ(arguments.size(), 2);
    // Inside nested markup the entity stays &amp;, because the receiver parses this string as XML
    // again; a bare & would break it there.
    EXPECT_EQ(arguments.at(0).toString(), QStringLiteral("<Config><Item>1 &amp; 2</Item></Config>"));
    EXPECT_EQ(arguments.at(1).toString(), QStringLiteral("x & y")); // plain text is text
    // The array still holds two arguments from the call before, so finding it empty shows that
    // parseRequest clears what it was handed.
    ASSERT_TRUE(parseRequest(QStringLiteral("<invoke name=\"GetData\"/>"), &name, &arguments));
    EXPECT_TRUE(arguments.isEmpty());

    // In order: no text, no function name, a wrong root element, XML that is cut off, a number
    // that isn't numeric, and an argument type that isn't known.
    for (const char *bad : { "", "<invoke/>", "<call name=\"x\"/>", "<invoke name=\"x\"><arguments><string>",
             "<invoke name=\"x\"><arguments><number>one</number></arguments></invoke>",
             "<invoke name=\"x\"><arguments><date/></arguments></invoke>" }) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseRequest(QString::fromUtf8(bad), &name, &arguments));
    }
}

TEST(ESWebFlashPlayerHeaderTest, TheMoviesRectangleComesFromItsHeader)
{
    TGTestSWF::Movie movie;
    movie.size = QSize(320, 240);
    const QByteArray plain = TGTestSWF::movieData(movie);
    // The order is top, left, bottom, right, at 20 twips to the pixel: 320 by 240 pixels gives a
    // bottom of 4800 and a right of 6400.
    const std::array<qint32, 4> twips { 0, 0, 240 * 20, 320 * 20 };
    EXPECT_EQ(ESWebFlashPlayer::movieRectOfData(plain), twips);
    // Compressed: the same header after the first eight bytes, deflated.
    QByteArray compressed = "CWS" + plain.mid(3, 5) + qCompress(plain.mid(8)).mid(4);
    // qCompress puts a four-byte length before the zlib stream, which mid(4) drops. Bytes 3 to 7
    // of the header stay uncompressed, as the format has it.
    EXPECT_EQ(ESWebFlashPlayer::movieRectOfData(compressed), twips);
    // A zero rectangle differs from nullopt: the bytes are accepted as a movie whose size isn't
    // known yet.
    EXPECT_EQ(ESWebFlashPlayer::movieRectOfData(QByteArrayLiteral("ZWS\x0d\0\0\0\0\0")),
        (std::array<qint32, 4> { 0, 0, 0, 0 }));
    for (const QByteArray &bad : { QByteArray(), QByteArrayLiteral("FWS"), QByteArrayLiteral("GIF89a........") }) {
        EXPECT_FALSE(ESWebFlashPlayer::movieRectOfData(bad));
    }
}

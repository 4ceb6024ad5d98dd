// The service's messages as the generated readers and writers handle them. Where gSOAP 2.8
// differs from what older releases did, the test pins 2.8's behaviour and says so.
#include "AcuitySoapSupport.h"

#include <QList>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Returns the literal as a std::string by value, so a test can keep it in a named local and give
// that local's address to a pointer member such as arg0.
std::string s(const char *text)
{
    return text;
}

} // namespace

TEST(AcuitySchema, NamespaceTableIsSoap11WithTheServiceNamespaceExactOnly)
{
    ASSERT_STREQ(namespaces[0].id, "SOAP-ENV");
    EXPECT_STREQ(namespaces[0].ns, "http://schemas.xmlsoap.org/soap/envelope/");
    EXPECT_STREQ(namespaces[0].in, "http://www.w3.org/*/soap-envelope");
    EXPECT_STREQ(namespaces[1].id, "SOAP-ENC");
    EXPECT_STREQ(namespaces[2].id, "xsi");
    EXPECT_STREQ(namespaces[2].in, "http://www.w3.org/*/XMLSchema-instance");
    EXPECT_STREQ(namespaces[3].id, "xsd");
    EXPECT_STREQ(namespaces[4].id, "ns1");
    EXPECT_STREQ(namespaces[4].ns, ACUITY_SERVICE_NAMESPACE);
    // A null `in` means there is no second pattern: an element belongs to ns1 only when its URI
    // equals ACUITY_SERVICE_NAMESPACE.
    EXPECT_EQ(namespaces[4].in, nullptr);
    // gSOAP walks the table until it meets a null id, so this row must stay last. An entry added
    // after it would not be found.
    EXPECT_EQ(namespaces[5].id, nullptr);
}

TEST(AcuitySchema, NameIdReading)
{
    struct Row
    {
        const char *what;
        QByteArray content;
        // Added to SOAP_C_UTFSTRING when the row's context is made; 0 means the ordinary lenient
        // reading.
        soap_mode mode;
        int expectedCode;
        // Compared only after a successful read. Rows that expect an error carry 0 and a null name
        // as filler.
        LONG64 expectedId;
        const char *expectedName; // null: no name
    };
    const QList<Row> rows = {
        { "table order", "<id>7</id><name>North</name>", 0, SOAP_OK, 7, "North" },
        { "name before id", "<name>North</name><id>7</id>", 0, SOAP_OK, 7, "North" },
        { "second name skipped", "<id>7</id><name>North</name><name>South</name>", 0, SOAP_OK, 7, "North" },
        // gSOAP 2.8 matches a member by its namespace too: a qualified member is an unknown
        // child and is skipped (older releases matched it by its local name).
        { "qualified member skipped", "<ns1:id>7</ns1:id><name>N</name>", 0, SOAP_OK, 0, "N" },
        { "unknown child skipped at any depth", "<id>7</id><extra a=\"1\"><x><y>deep</y></x></extra><name>N</name>", 0,
            SOAP_OK, 7, "N" },
        { "missing id reads 0", "<name>N</name>", 0, SOAP_OK, 0, "N" },
        { "missing id is an error when strict", "<name>N</name>", SOAP_XML_STRICT, SOAP_OCCURS, 0, nullptr },
        { "unknown child fails when strict", "<id>7</id><extra/>", SOAP_XML_STRICT, SOAP_TAG_MISMATCH, 0, nullptr },
        { "child in the envelope namespace fails", "<id>7</id><SOAP-ENV:Body/>", 0, SOAP_TAG_MISMATCH, 0, nullptr },
        { "id not a number", "<id>seven</id>", 0, SOAP_TYPE, 0, nullptr },
        // gSOAP 2.8: an empty number is SOAP_EMPTY (older releases said SOAP_TYPE).
        { "id empty", "<id></id>", 0, SOAP_EMPTY, 0, nullptr },
        { "nil name stays absent", "<id>7</id><name xsi:nil=\"true\"/>", 0, SOAP_OK, 7, nullptr },
        { "entities decoded", "<id>1</id><name>A &amp; B &lt;C&gt;&#xA;</name>", 0, SOAP_OK, 1, "A & B <C>\n" },
    };
    for (const Row &row : rows) {
        // The mode is given at construction, so each row needs its own context. This also keeps
        // the error of a failing row away from the next one.
        AcuitySoapContext context(SOAP_C_UTFSTRING | row.mode);
        ns1__nameIdVO vo;
        const int code = context.read(acuityElement("nameIdVO", row.content), vo);
        EXPECT_EQ(code, row.expectedCode) << row.what;
        // Checks both codes: a failed read leaves nothing worth comparing, and a row that should
        // have failed but read as SOAP_OK is already reported above, so its filler values would
        // only add noise.
        if (code != SOAP_OK || row.expectedCode != SOAP_OK)
            continue;
        EXPECT_EQ(vo.id, row.expectedId) << row.what;
        if (row.expectedName) {
            // The dereference below needs this guard. ASSERT leaves the whole test, so later rows
            // do not run once a name is missing.
            ASSERT_NE(vo.name, nullptr) << row.what;
            EXPECT_EQ(*vo.name, row.expectedName) << row.what;
        } else {
            // An absent or nil name must be a null pointer, which differs from a pointer to an
            // empty string.
            EXPECT_EQ(vo.name, nullptr) << row.what;
        }
    }
}

TEST(AcuitySchema, ContainerListsCollectInterruptedRunsAndDefaultEmpty)
{
    AcuitySoapContext context;
    ns1__nameIdContainerVO container;
    // The classList elements come as a run of two, then a districtList, then one more. Reading
    // must append each to the same vector, giving ids 1, 2, 3 in document order, and must not
    // restart the list or stop at the interruption.
    const QByteArray xml = acuityElement("nameIdContainerVO",
        "<classList><id>1</id></classList><classList><id>2</id></classList>"
        "<districtList><id>9</id></districtList>"
        "<classList><id>3</id></classList>"
        "<assessmentList><testId>T1</testId><testName>Unit 1</testName></assessmentList>");
    ASSERT_EQ(context.read(xml, container), SOAP_OK);
    // The size is asserted before indexing, since operator[] on a vector does not check its range.
    ASSERT_EQ(container.classList.size(), 3u);
    EXPECT_EQ(container.classList[0]->id, 1);
    EXPECT_EQ(container.classList[1]->id, 2);
    EXPECT_EQ(container.classList[2]->id, 3);
    ASSERT_EQ(container.districtList.size(), 1u);
    // A list without elements in the message is an empty vector, so callers can loop over it
    // without a presence check.
    EXPECT_TRUE(container.schoolList.empty());
    EXPECT_TRUE(container.assignmentList.empty());
    ASSERT_EQ(container.assessmentList.size(), 1u);
    EXPECT_EQ(*container.assessmentList[0]->testName, "Unit 1");
}

TEST(AcuitySchema, ReturnIsReadAsItsDeclaredTypeWhateverItsXsiType)
{
    AcuitySoapContext context;
    ns1__getSchoolListByUserAndDistrictResponse response;
    // The reply labels its return as studentInfoVO, yet its schoolList must still arrive. The type
    // declared for return_ decides how the content is read, and the label is not followed.
    const QByteArray xml = acuityElement("getSchoolListByUserAndDistrictResponse",
        "<return xsi:type=\"ns1:studentInfoVO\"><schoolList><id>4</id><name>East</name></schoolList></return>");
    ASSERT_EQ(context.read(xml, response), SOAP_OK);
    ASSERT_NE(response.return_, nullptr);
    ASSERT_EQ(response.return_->schoolList.size(), 1u);
    EXPECT_EQ(*response.return_->schoolList[0]->name, "East");

    // An empty response is still SOAP_OK, so the code alone does not show that a result came;
    // callers have to test return_ for null.
    ns1__getSchoolListByUserAndDistrictResponse empty;
    ASSERT_EQ(context.read(acuityElement("getSchoolListByUserAndDistrictResponse", ""), empty), SOAP_OK);
    EXPECT_EQ(empty.return_, nullptr);

    // Here return_ is a plain number, not a pointer, so a lenient read gives 0 for a missing token
    // and cannot tell it from a 0 that was sent.
    ns1__authenticateResponse noToken;
    ASSERT_EQ(context.read(acuityElement("authenticateResponse", ""), noToken), SOAP_OK);
    EXPECT_EQ(noToken.return_, 0); // the client refuses this reply (strict reading), see the client tests
}

TEST(AcuitySchema, DateTimesAreWrittenInUTCAndReadWithTheirZone)
{
    AcuitySoapContext context;
    // The request only points at this local, which must outlive the write. Zero makes the zone
    // visible: a writer using local time would show another hour on a machine set to a different
    // zone.
    time_t epoch = 0;
    ns1__submitStudentResponses request;
    request.arg0 = &epoch;
    EXPECT_TRUE(context.write(request, "ns1:submitStudentResponses").contains("<arg0>1970-01-01T00:00:00Z</arg0>"));

    struct Row
    {
        const char *text;
        time_t expected;
    };
    // All four rows name this one instant. The offset is taken off the clock time: 14:00 less
    // +02:00 is 12:00, and 07:30 less -04:30 is 12:00. The .75 is dropped, not rounded up to the
    // next second.
    const time_t may1Noon = 1272715200; // 2010-05-01T12:00:00Z
    const QList<Row> rows = {
        { "2010-05-01T14:00:00+02:00", may1Noon },
        { "2010-05-01T12:00:00Z", may1Noon },
        { "2010-05-01T12:00:00.75Z", may1Noon },
        { "2010-05-01T07:30:00-04:30", may1Noon },
    };
    for (const Row &row : rows) {
        ns1__submitStudentResponses read;
        ASSERT_EQ(
            context.read(acuityElement("submitStudentResponses", "<arg0>" + QByteArray(row.text) + "</arg0>"), read),
            SOAP_OK)
            << row.text;
        ASSERT_NE(read.arg0, nullptr);
        EXPECT_EQ(*read.arg0, row.expected) << row.text;
    }
}

TEST(AcuitySchema, RequestsAreWrittenInTableOrderWithoutAbsentMembers)
{
    AcuitySoapContext context;

    ns1__getVersion version;
    const QByteArray versionXml = context.write(version, "ns1:getVersion");
    EXPECT_TRUE(versionXml.contains("<ns1:getVersion") && !versionXml.contains("<arg")) << versionXml.constData();

    // Both arguments stay null, so their elements must be left out altogether; the checks below
    // rule out an empty arg0 and an xsi:nil one alike.
    ns1__authenticate anonymous;
    const QByteArray anonymousXml = context.write(anonymous, "ns1:authenticate");
    EXPECT_FALSE(anonymousXml.contains("arg0")) << anonymousXml.constData();
    EXPECT_FALSE(anonymousXml.contains("nil"));

    // Holds the characters that need care in XML text. The carriage return has to go out as a
    // reference because an XML parser turns a raw CR LF into a single LF.
    std::string user = s("A&B <x>\r\n");
    std::string empty;
    ns1__authenticate login;
    login.arg0 = &user;
    // A pointer to an empty string counts as present, so an empty arg1 element is written, where a
    // null pointer would write none. Its two spellings mean the same in XML.
    login.arg1 = &empty;
    const QByteArray loginXml = context.write(login, "ns1:authenticate");
    // gSOAP 2.8 writes a carriage return as a reference but a line feed as it is (older
    // releases wrote "&#xA;"); both read back the same.
    EXPECT_TRUE(loginXml.contains("<arg0>A&amp;B &lt;x&gt;&#xD;\n</arg0>")) << loginXml.constData();
    EXPECT_TRUE(loginXml.contains("<arg1></arg1>") || loginXml.contains("<arg1/>")) << loginXml.constData();

    ns1__studentResponseVO response;
    response.answers = { "A", "-", "C" };
    response.queueKey = 42;
    std::string student = s("S-1");
    response.studentId = &student;
    ns1__submitStudentResponses submit;
    // The list holds the address only, and response in turn points at student, so both locals must
    // stay alive until the write is done.
    submit.arg1.push_back(&response);
    const QByteArray submitXml = context.write(submit, "ns1:submitStudentResponses");
    const qsizetype answers = submitXml.indexOf("<answers>A</answers><answers>-</answers><answers>C</answers>");
    // indexOf gives -1 for text it does not find, and -1 would pass the "less than" check below.
    // This line makes sure the three answers are there, adjacent and in vector order, before
    // positions are compared.
    EXPECT_GE(answers, 0) << submitXml.constData();
    EXPECT_LT(answers, submitXml.indexOf("<queueKey>42</queueKey>"));
    EXPECT_LT(submitXml.indexOf("<queueKey>"), submitXml.indexOf("<studentId>S-1</studentId>"));
    // The tag is left open on purpose, so that an element with attributes, such as a nil one,
    // would be caught as well.
    EXPECT_FALSE(submitXml.contains("<testId")); // absent: no element, no nil
    EXPECT_FALSE(submitXml.contains("<arg0"));
    // gSOAP 2.8 writes a value-type member without xsi:type (older releases wrote
    // xsi:type="ns1:studentResponseVO" on every entry).
    EXPECT_FALSE(submitXml.contains("xsi:type")) << submitXml.constData();
}

TEST(AcuitySchema, StringModes)
{
    // Has a two-byte character (c3 bc) and a three-byte one (e2 9c 93), the latter outside
    // Latin-1. With SOAP_C_UTFSTRING the std::string holds these very bytes, both after reading
    // and for writing.
    const QByteArray utf8 = "Z\xc3\xbcrich \xe2\x9c\x93";
    {
        AcuitySoapContext context(SOAP_C_UTFSTRING);
        ns1__nameIdVO vo;
        ASSERT_EQ(context.read(acuityElement("nameIdVO", "<id>1</id><name>" + utf8 + "</name>"), vo), SOAP_OK);
        EXPECT_EQ(QByteArray::fromStdString(*vo.name), utf8);
        EXPECT_TRUE(context.write(vo, "ns1:nameIdVO").contains("<name>" + utf8 + "</name>"));
    }
    {
        // Without UTF-8 mode each byte is one Latin-1 character.
        AcuitySoapContext context(0);
        // One byte, fc, must go out as the UTF-8 pair c3 bc. The escape ends before the r because
        // r is no hex digit; a letter from a to f there would become part of it.
        std::string latin1 = "Z\xfcrich";
        ns1__nameIdVO vo;
        vo.name = &latin1;
        EXPECT_TRUE(context.write(vo, "ns1:nameIdVO").contains("<name>Z\xc3\xbcrich</name>"));
    }
}

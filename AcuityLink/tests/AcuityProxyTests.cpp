// The generated proxy against loopback servers: what goes on the wire and what each kind of
// reply gives the caller.
#include "AcuitySoapSupport.h"
#include "AcuityTestServers.h"

#include "soapClickerServicePortBindingProxy.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

// The content goes in as raw XML without escaping, so a row can pass a value that does not fit the
// schema, such as a return element holding "many".
QByteArray authenticateResponse(const QByteArray &content)
{
    return acuitySoapEnvelope("<ns1:authenticateResponse>" + content + "</ns1:authenticateResponse>");
}

// The code gets the envelope's prefix, so "Server" becomes SOAP-ENV:Server. An empty detail leaves
// out the detail element altogether instead of sending an empty one.
QByteArray faultBody(const char *code, const char *string, const QByteArray &detail = {})
{
    return "<SOAP-ENV:Fault><faultcode>SOAP-ENV:" + QByteArray(code) + "</faultcode><faultstring>" + string
        + "</faultstring>" + (detail.isEmpty() ? QByteArray() : "<detail>" + detail + "</detail>")
        + "</SOAP-ENV:Fault>";
}

// Holds one proxy per test together with the endpoint text it points to. Tests that do not call
// authenticate() set both themselves, in the same order: first the string, then the pointer.
class AcuityProxy : public testing::Test
{
protected:
    AcuityProxy()
        : proxy(SOAP_C_UTFSTRING)
    {
        // Positive gSOAP time-outs count in seconds, so a server that stalls fails the test after
        // a few seconds instead of hanging it.
        proxy.send_timeout = proxy.recv_timeout = proxy.connect_timeout = 5;
    }

    // Makes one complete authenticate call against the given server and returns the gSOAP result
    // code, leaving any fault in the proxy for the caller to inspect.
    int authenticate(const QString &address, LONG64 *token = nullptr)
    {
        endpoint = (address + QStringLiteral("/WebServices/Clicker")).toStdString();
        // The proxy keeps the bare pointer, so the text must live in the fixture and not in a
        // local. Assigning to the string may move its characters, which is why the pointer is
        // taken afresh after each assignment.
        proxy.soap_endpoint = endpoint.c_str();
        // The request holds pointers to these strings, so they have to stay alive until the call
        // has returned.
        std::string user = "teacher", password = "pw";
        ns1__authenticate request;
        request.arg0 = &user;
        request.arg1 = &password;
        ns1__authenticateResponse response;
        const int code = proxy.authenticate(&request, response);
        if (token)
            *token = response.return_;
        return code;
    }

    ClickerServicePortBindingProxy proxy;
    std::string endpoint;
};

} // namespace

// Runs one authenticate call per row, each against its own server that sends the prepared bytes,
// and compares the result code.
TEST_F(AcuityProxy, EachKindOfReplyGivesItsCode)
{
    struct Row
    {
        const char *what;
        QByteArray reply;
        // Either a gSOAP constant or a plain HTTP status: both come back through the same int, so
        // 404 here means the status of the reply.
        int expectedCode;
    };
    // The fault rows differ in the faultcode: Server and Client have gSOAP codes of their own, any
    // other falls back to SOAP_FAULT. The truncated row cuts 40 bytes off the finished HTTP reply,
    // not off the XML before wrapping, so the headers are still those made for the whole body.
    const QList<Row> rows = {
        { "complete response", acuityHTTPReply(200, authenticateResponse("<return>5</return>")), SOAP_OK },
        // gSOAP 2.8 skips an unknown element after the response (older releases failed with
        // SOAP_TAG_MISMATCH); an element of a schema type is read and ignored, as before.
        { "unknown element after the response",
            acuityHTTPReply(200,
                acuitySoapEnvelope("<ns1:authenticateResponse><return>5</return>"
                                   "</ns1:authenticateResponse><ns1:surprise><x/></ns1:surprise>")),
            SOAP_OK },
        { "value object after the response",
            acuityHTTPReply(200,
                acuitySoapEnvelope("<ns1:authenticateResponse><return>5</return></ns1:authenticateResponse>"
                                   "<ns1:nameIdVO><id>1</id></ns1:nameIdVO>")),
            SOAP_OK },
        // gSOAP 2.8: a Body holding neither the response nor a Fault gives the HTTP status of
        // the reply (older releases gave SOAP_TAG_MISMATCH).
        { "unrelated Body",
            acuityHTTPReply(
                200, acuitySoapEnvelope("<ns1:getVersionResponse><return>1</return></ns1:getVersionResponse>")),
            200 },
        { "response in another namespace",
            acuityHTTPReply(200,
                acuitySoapEnvelope("<ns1:authenticateResponse><return>5</return></ns1:authenticateResponse>",
                    "http://elsewhere.invalid/Acuity/Clicker")),
            200 },
        { "HTTP 500 with a Server fault", acuityHTTPReply(500, acuitySoapEnvelope(faultBody("Server", "broken"))),
            SOAP_SVR_FAULT },
        { "HTTP 500 with a Client fault", acuityHTTPReply(500, acuitySoapEnvelope(faultBody("Client", "bad"))),
            SOAP_CLI_FAULT },
        { "fault with another code", acuityHTTPReply(500, acuitySoapEnvelope(faultBody("Elsewhere", "odd"))),
            SOAP_FAULT },
        { "HTTP 404 with HTML", acuityHTTPReply(404, "<html><body>Not here</body></html>", "text/html"), 404 },
        { "truncated body", acuityHTTPReply(200, authenticateResponse("<return>5</return>")).chopped(40), SOAP_EOF },
        { "no XML", acuityHTTPReply(200, "hello there"), 200 },
        { "empty body", acuityHTTPReply(200, ""), 200 },
        // gSOAP 2.8: an empty number is SOAP_EMPTY (older releases: SOAP_TYPE).
        { "empty token", acuityHTTPReply(200, authenticateResponse("<return></return>")), SOAP_EMPTY },
        { "token not a number", acuityHTTPReply(200, authenticateResponse("<return>many</return>")), SOAP_TYPE },
    };
    for (const Row &row : rows) {
        AcuityCannedServer server(row.reply);
        ASSERT_TRUE(server.isListening());
        EXPECT_EQ(authenticate(server.address()), row.expectedCode) << row.what;
        // Frees what the proxy allocated while reading this reply, so that nothing piles up from
        // row to row.
        proxy.destroy();
    }
}

// With no endpoint set, the proxy fills in the default one and keeps it in soap_endpoint, where
// later calls on the same proxy will find it.
TEST_F(AcuityProxy, NoEndpointMeansTheDefaultOneWhichThenStays)
{
    // Static because the hook below is a plain C function pointer: a lambda converts to one only
    // without captures, and a static local can be used without capturing it.
    static QByteArray opened;
    proxy.fopen = [](struct soap *soap, const char *endpoint, const char *, int) -> SOAP_SOCKET {
        opened = endpoint; // stand in for the network: record where the call goes and fail
        // The invalid socket tells gSOAP that connecting failed; the reason comes from this field
        // and is what getVersion returns below.
        soap->error = SOAP_TCP_ERROR;
        return SOAP_INVALID_SOCKET;
    };
    // Checks the starting point: had the constructor already set an endpoint, the rest would prove
    // nothing about the fallback.
    ASSERT_EQ(proxy.soap_endpoint, nullptr);
    ns1__getVersion request;
    ns1__getVersionResponse response;
    EXPECT_EQ(proxy.getVersion(&request, response), SOAP_TCP_ERROR);
    EXPECT_EQ(opened, QByteArray(ACUITY_DEFAULT_ENDPOINT));
    EXPECT_STREQ(proxy.soap_endpoint, ACUITY_DEFAULT_ENDPOINT);
}

TEST_F(AcuityProxy, RequestIsOneCountedPostOfALiteralEnvelope)
{
    AcuityCannedServer server(acuityHTTPReply(
        200, acuitySoapEnvelope("<ns1:getVersionResponse><return>10.2</return></ns1:getVersionResponse>")));
    endpoint = (server.address() + QStringLiteral("/WebServices/Clicker")).toStdString();
    proxy.soap_endpoint = endpoint.c_str();
    ns1__getVersion request;
    ns1__getVersionResponse response;
    ASSERT_EQ(proxy.getVersion(&request, response), SOAP_OK);
    // An optional element arrives as a pointer that stays null when it is absent, so it is checked
    // before being read.
    ASSERT_NE(response.return_, nullptr);
    EXPECT_EQ(*response.return_, "10.2");

    // ASSERT and not EXPECT, since first() on an empty list is undefined.
    ASSERT_EQ(server.requests().size(), 1);
    const QByteArray sent = server.requests().first();
    EXPECT_TRUE(sent.startsWith("POST /WebServices/Clicker HTTP/1.1\r\n")) << sent.constData();
    EXPECT_EQ(acuityRequestHeader(sent, "Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(acuityRequestHeader(sent, "SOAPAction"), "\"\"");
    // A chunked body would carry no Content-Length, so this check and the length check below
    // belong together.
    EXPECT_TRUE(acuityRequestHeader(sent, "Transfer-Encoding").isNull());
    const QByteArray body = acuityRequestBody(sent);
    EXPECT_EQ(acuityRequestHeader(sent, "Content-Length").toInt(), body.size());

    EXPECT_TRUE(body.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << body.constData();
    const QList<QByteArray> prefixes
        = { "xmlns:SOAP-ENV=", "xmlns:SOAP-ENC=", "xmlns:xsi=", "xmlns:xsd=", "xmlns:ns1=" };
    // Starting at -1 lets the first prefix sit at position 0. indexOf also gives -1 for a missing
    // prefix, and since -1 is not greater than any previous position, the same comparison catches
    // both a wrong order and an absence.
    qsizetype previous = -1;
    for (const QByteArray &prefix : prefixes) {
        const qsizetype at = body.indexOf(prefix);
        EXPECT_GT(at, previous) << prefix.constData();
        previous = at;
    }
    EXPECT_TRUE(body.contains("xmlns:ns1=\"" ACUITY_SERVICE_NAMESPACE "\""));
    EXPECT_FALSE(body.contains("SOAP-ENV:Header"));
    // The encodingStyle attribute belongs to SOAP's encoded style; its absence is what makes the
    // envelope a literal one.
    EXPECT_FALSE(body.contains("encodingStyle"));
    // The long and the short form of an empty element mean the same in XML, so either may be sent.
    EXPECT_TRUE(body.contains("<SOAP-ENV:Body><ns1:getVersion></ns1:getVersion></SOAP-ENV:Body>")
        || body.contains("<SOAP-ENV:Body><ns1:getVersion/></SOAP-ENV:Body>"))
        << body.constData();
}

// The fault carries two separate texts: the general faultstring and the message of the typed
// exception inside detail. Each must arrive in its own place.
TEST_F(AcuityProxy, FaultDetailIsParsedIntoTheFault)
{
    AcuityScenario scenario;
    scenario.faults.insert(
        QStringLiteral("authenticate"), { true, QStringLiteral("Login refused"), QStringLiteral("Account locked") });
    AcuityScenarioServer server(scenario);
    ASSERT_TRUE(server.isListening());
    ASSERT_EQ(authenticate(server.address()), SOAP_SVR_FAULT);
    EXPECT_STREQ(proxy.soap_fault_string(), "Login refused");
    ASSERT_NE(proxy.soap_fault(), nullptr);
    ASSERT_NE(proxy.soap_fault()->detail, nullptr);
    // This pointer is set when the detail held an element of that exception type, so a non-null
    // value shows that the detail was parsed and not just skipped.
    const ns1__AuthenticationException *exception = proxy.soap_fault()->detail->ns1__AuthenticationException_;
    ASSERT_NE(exception, nullptr);
    ASSERT_NE(exception->message, nullptr);
    EXPECT_EQ(*exception->message, "Account locked");

    // Zeroed so that the buffer is a valid, empty string even if nothing gets printed into it.
    char printed[1024] = {};
    proxy.soap_sprint_fault(printed, sizeof printed);
    EXPECT_TRUE(QByteArray(printed).contains("Login refused"));
}

TEST_F(AcuityProxy, UnreachableHostIsATcpError)
{
    quint16 closedPort = 0;
    {
        // Listening briefly yields a port number that was free. The server is destroyed at the end
        // of the block, after which nothing accepts connections there and the call is refused.
        AcuityCannedServer gone(QByteArray("x"));
        closedPort = gone.port();
    }
    EXPECT_EQ(authenticate(QStringLiteral("http://127.0.0.1:%1").arg(closedPort)), SOAP_TCP_ERROR);
}

TEST_F(AcuityProxy, SilentServerRunsOutTheReceiveTimeout)
{
    // Reads the request and says nothing for far longer than the client waits.
    AcuityCannedServer server(
        AcuityCannedServer::Script { [](AcuityCannedConnection &peer) { peer.waitForHangUp(60000); } });
    // One second against the script's 60000 milliseconds: the client's limit runs out long before
    // the server would stop waiting.
    proxy.recv_timeout = 1;
    const int code = authenticate(server.address());
    // Either code is accepted for an expired wait, as the test cares that the call ends with an
    // error and not which of the two it is.
    EXPECT_TRUE(code == SOAP_EOF || code == SOAP_TCP_ERROR) << code;
    // The client gave up, not the server.
    server.waitUntilIdle();
    // Read after the wait above, because the script has to notice the closed connection before the
    // count is complete.
    EXPECT_EQ(server.clientHangUps(), 1);
}

// Sends the same request twice: first to a server that decodes the arguments, then to one that
// keeps the raw bytes, so both the meaning and the exact XML are checked.
TEST_F(AcuityProxy, EmptySubmissionSendsTheDateAlone)
{
    AcuityScenarioServer server { AcuityScenario() };
    endpoint = (server.address() + QStringLiteral("/WebServices/Clicker")).toStdString();
    proxy.soap_endpoint = endpoint.c_str();
    // Seconds since 1970 in UTC; gSOAP writes them as 2010-05-01T12:00:00Z, the text expected in
    // the raw body below.
    time_t taken = 1272715200;
    ns1__submitStudentResponses request;
    request.arg0 = &taken;
    ns1__submitStudentResponsesResponse response;
    EXPECT_EQ(proxy.submitStudentResponses(&request, response), SOAP_OK);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().arguments, QStringList { QStringLiteral("1272715200") });

    AcuityCannedServer canned(acuityHTTPReply(200, acuitySoapEnvelope("<ns1:submitStudentResponsesResponse/>")));
    endpoint = (canned.address() + QStringLiteral("/WebServices/Clicker")).toStdString();
    // The pointer must be renewed here, since the string now holds the address of the second
    // server.
    proxy.soap_endpoint = endpoint.c_str();
    EXPECT_EQ(proxy.submitStudentResponses(&request, response), SOAP_OK);
    // value(0) gives an empty array if no request arrived, so the check below fails normally
    // instead of reading past the list.
    const QByteArray body = acuityRequestBody(canned.requests().value(0));
    EXPECT_TRUE(
        body.contains("<ns1:submitStudentResponses><arg0>2010-05-01T12:00:00Z</arg0></ns1:submitStudentResponses>"))
        << body.constData();
}

// gSOAP owns the objects a response points to and keeps them until they are released. No destroy()
// stands between the two calls, so the first answer must survive the second.
TEST_F(AcuityProxy, AnswersOfEarlierCallsStayReadableUntilReleased)
{
    AcuityScenario scenario;
    scenario.schools = { { 4, QStringLiteral("East") }, { 5, QStringLiteral("West") } };
    scenario.classes = { { 8, QStringLiteral("Algebra") } };
    AcuityScenarioServer server(scenario);
    endpoint = (server.address() + QStringLiteral("/WebServices/Clicker")).toStdString();
    proxy.soap_endpoint = endpoint.c_str();

    ns1__getSchoolListByUserAndDistrict schoolsRequest;
    ns1__getSchoolListByUserAndDistrictResponse schools;
    ASSERT_EQ(proxy.getSchoolListByUserAndDistrict(&schoolsRequest, schools), SOAP_OK);
    ns1__getClassListByUserAndSchool classesRequest;
    ns1__getClassListByUserAndSchoolResponse classes;
    ASSERT_EQ(proxy.getClassListByUserAndSchool(&classesRequest, classes), SOAP_OK);

    // Looked at only now, after the second call has reused the proxy; checking earlier would not
    // show that the first answer outlasts it.
    ASSERT_NE(schools.return_, nullptr);
    // Guards the index below: West is the second school in the scenario, at position 1.
    ASSERT_EQ(schools.return_->schoolList.size(), 2u);
    EXPECT_EQ(*schools.return_->schoolList[1]->name, "West");
    ASSERT_NE(classes.return_, nullptr);
    EXPECT_EQ(classes.return_->classList.at(0)->id, 8);
}

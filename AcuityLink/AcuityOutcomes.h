#pragma once

#include <QString>

// What the service client's operations answer. The client tells no one; the panel (or the
// session-end handler) that asked decides what the user sees (AcuityServiceAlerts).

// A login or a test of the connection.
enum class AcuityLoginOutcome {
    LoggedIn, // the server accepted the user (a test: the connection works)
    NoServerAddress, // nothing to connect to
    ConnectionFailed, // the transport failed: unreachable, refused peer, fault, bad or oversized reply
    CredentialsRefused, // the server answered that user name or password is wrong
};

// A test of the connection: its outcome and the status line the login panel shows.
struct AcuityConnectionTest
{
    AcuityLoginOutcome outcome = AcuityLoginOutcome::ConnectionFailed;
    QString status;
};

// The upload of one results file.
enum class AcuityUploadOutcome {
    Accepted, // the service took the responses
    SendFailed, // kept and recorded as failed: the transport failed or the responses could not be read
    UnreadableResults, // no results file: nothing sent, kept or recorded
    NotKept, // no copy could be kept in the results store: nothing sent; it stays in the host's store
    NobodyLoggedIn, // logged out: nothing sent, kept or recorded
};

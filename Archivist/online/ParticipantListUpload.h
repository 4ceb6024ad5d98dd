#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class TGXMLDocument;

// Sends a participant list to the online service's "AddFile" address as a multipart form post,
// and makes the address of the page that shows the uploaded class from the service's reply.
class ParticipantListUpload : public QObject
{
public:
    // Characters the online service refuses in a class name. The quote, CR and LF among them also
    // keep the name from breaking out of the form part's Content-Disposition header.
    static bool classNameHasIllegalCharacters(const QString &className);

    static QByteArray multipartBody(const QString &className, const QByteArray &documentXML, const QString &boundary);
    // "{0}" becomes the reply exactly as received, "?platform" becomes "&platform", and the whole
    // is percent-escaped.
    static QUrl uploadClassURL(const QString &uploadClassURLString, const QString &reply);

    enum class Outcome : int { Uploaded = 0, NoClassName, IllegalCharacters, NoAddress, Refused, EmptyReply };
    // The outcome, and with Uploaded the page to show. The illegal-character alert is shown here.
    using Completion = std::function<void(Outcome, const QUrl &uploadedClassPage)>;
    void uploadParticipantsDocument(const TGXMLDocument &document, const QString &addFileURLString,
        const QString &uploadClassURLString, QObject *context, Completion completion);

private:
    QNetworkAccessManager m_network;
};

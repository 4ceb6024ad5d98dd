#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class ESFlashView;
class TGXMLDocument;

// The ExternalInterface exchange of the host with a dynamic Flash object or its configuration
// movie: requests are made from the function name (and one string argument), answers come back
// as ExternalInterface XML holding Base64 of an XML document. Malformed answers are logged and
// give an empty result; they never reach the user.
class TGFlashFunctionCaller
{
public:
    // requiredFunctions only serves the missing-function log; invalidXMLFormat is the message
    // logged when an answer is not XML ("%1" the request, "%2" the reason).
    explicit TGFlashFunctionCaller(const QStringList &requiredFunctions,
        const QString &invalidXMLFormat = QStringLiteral("XML from function %1 was invalid.\n%2"));

    // "<invoke name=\"name\"/>", or with one string argument inserted as it stands (the
    // configuration XML is handed over unescaped).
    static QString requestForFunction(const QString &name);
    static QString requestForFunctionWithArgument(const QString &name, const QString &argument);

    // The movie's answer unwrapped: the XML text of the answer's first child (the text of a
    // string answer); "" when the movie answered nothing; the raw answer when it is not XML.
    QString callFlashFunctionNamed(ESFlashView *view, const QString &request) const;
    // The answer decoded from Base64 and parsed; nullptr when empty or not XML.
    std::unique_ptr<TGXMLDocument> callFunctionNamed(ESFlashView *view, const QString &request) const;
    // The document's root as XML text, or "" without a document.
    static QString XMLTextOfDocument(const TGXMLDocument *document);
    void logMissingRequiredFunction(const QString &request) const;

    // A call from a movie: its function name ("name" attribute), or a null string when the
    // request is not XML (logged).
    static QString functionNameOfRequest(
        const QString &request, QStringList *argumentTexts = nullptr, QString *firstStringArgument = nullptr);

    QStringList requiredFunctions() const { return m_requiredFunctions; }

private:
    QStringList m_requiredFunctions;
    QString m_invalidXMLFormat;
};

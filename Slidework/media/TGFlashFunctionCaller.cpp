/*
 * Exchanges function calls with a Flash view as ExternalInterface XML. Going out, a request text
 * is built from a name and passed to callFlashFunctionNamed, which strips the outer element off
 * the answer; callFunctionNamed builds on it and takes the remaining text through Base64 to a
 * parsed document. Coming in, functionNameOfRequest takes apart a call that the movie made. No
 * call changes the object, so one caller can serve many requests in any order.
 */
#include "Slidework/media/TGFlashFunctionCaller.h"

#include "FlashKit/ESFlashView.h"
#include "Slidework/TGSlideworkLog.h"
#include "Toolbelt/TGXMLElement.h"

#include <optional>

namespace {

// Base64 that is not plain ASCII or holds characters outside the alphabet is not decodable.
std::optional<QString> decodedBase64(const QString &text, QString *reason)
{
    // Checked before toLatin1(), which can't represent characters above 255.
    for (const QChar c : text) {
        if (c.unicode() > 127) {
            *reason = QStringLiteral("The text holds characters outside Base64.");
            return std::nullopt;
        }
    }
    // Whitespace is trimmed at the ends only; inside the text it stops the decoding like any other
    // illegal character. "PGEvPg==" gives "<a/>".
    const auto result
        = QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        *reason = QStringLiteral("The text is not valid Base64.");
        return std::nullopt;
    }
    return QString::fromUtf8(*result);
}

} // namespace

TGFlashFunctionCaller::TGFlashFunctionCaller(const QStringList &requiredFunctions, const QString &invalidXMLFormat)
    : m_requiredFunctions(requiredFunctions)
    , m_invalidXMLFormat(invalidXMLFormat)
{
}

QString TGFlashFunctionCaller::requestForFunction(const QString &name)
{
    return QStringLiteral("<invoke name=\"%1\"/>").arg(name);
}

QString TGFlashFunctionCaller::requestForFunctionWithArgument(const QString &name, const QString &argument)
{
    // The two-argument arg() replaces both places in one pass, so a "%1" or "%2" inside the
    // argument stays as it is.
    return QStringLiteral("<invoke name=\"%1\"><arguments><string>%2</string></arguments></invoke>")
        .arg(name, argument);
}

QString TGFlashFunctionCaller::callFlashFunctionNamed(ESFlashView *view, const QString &request) const
{
    // A null view is treated like a movie that answered nothing.
    const QString answer = view ? view->callFunction(request) : QString();
    if (answer.isEmpty()) {
        logMissingRequiredFunction(request);
        return QString();
    }
    QString error;
    const auto document = TGXMLDocument::documentWithData(answer.toUtf8(), &error);
    if (!document || !document->rootElement()) {
        qCWarning(lcSlidework).noquote() << error;
        return answer;
    }
    const TGXMLElement *root = document->rootElement();
    // An answer such as "<string>PGEvPg==</string>" has no child elements and gives its text,
    // "PGEvPg=="; an answer with child elements gives the first one as XML and drops the others.
    const QList<TGXMLElement *> children = root->childElements();
    if (children.isEmpty())
        return root->stringValue();
    return children.first()->compactXMLString();
}

std::unique_ptr<TGXMLDocument> TGFlashFunctionCaller::callFunctionNamed(ESFlashView *view, const QString &request) const
{
    QString text = callFlashFunctionNamed(view, request);
    if (text.isEmpty())
        return nullptr;
    QString reason;
    // A failed decoding is logged but doesn't end the call: the text stays as it was and is tried
    // as XML below, so a movie may also answer with plain XML.
    if (const auto decoded = decodedBase64(text, &reason))
        text = *decoded;
    else
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("XML from function %1 could not be decoded from Base64.\n%2").arg(request, reason);
    // Text of nothing but whitespace decodes without error to an empty string.
    if (text.isEmpty())
        return nullptr;
    QString error;
    auto document = TGXMLDocument::documentWithData(text.toUtf8(), &error);
    if (!document) {
        qCWarning(lcSlidework).noquote() << error;
        return nullptr;
    }
    return document;
}

QString TGFlashFunctionCaller::XMLTextOfDocument(const TGXMLDocument *document)
{
    if (!document || !document->rootElement())
        return QString(QLatin1String(""));
    return document->rootElement()->compactXMLString();
}

void TGFlashFunctionCaller::logMissingRequiredFunction(const QString &request) const
{
    // Logs at most one name, the first in list order that occurs in the request text, and nothing
    // when the request holds no required name.
    for (const QString &name : m_requiredFunctions) {
        if (!request.contains(name))
            continue;
        qCWarning(lcSlidework).noquote()
            << QStringLiteral("You must implement the function %1 in the first frame of your flash object").arg(name);
        qCWarning(lcSlidework).noquote() << QStringLiteral(
            "May need to add function with ExternalInterface.addCallback(\"Function_Name\", "
            "Function_Name); on %1 inside Flash file")
                                                .arg(request);
        return;
    }
}

QString TGFlashFunctionCaller::functionNameOfRequest(
    const QString &request, QStringList *argumentTexts, QString *firstStringArgument)
{
    QString error;
    // When parsing fails, both output arguments are left untouched.
    const auto root = TGXMLElement::elementWithXMLString(request, &error);
    if (!root) {
        qCWarning(lcSlidework).noquote() << error;
        return QString();
    }
    if (argumentTexts)
        *argumentTexts = root->stringValuesOfChildrenNamedRecursiveSearch(QStringLiteral("arguments"), true);
    if (firstStringArgument)
        *firstStringArgument = root->stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("string"), true);
    const QString name = root->stringValueOfAttributeForName(QStringLiteral("name"));
    // A root without the attribute gives a non-null string, which keeps null for a request that
    // isn't XML.
    return name.isNull() ? QString(QLatin1String("")) : name;
}

/*
 * Builds the starting XML of an answer key in memory and proposes a file name for it; writing it
 * to disk is left to the caller. The elements nest as AnswerKeyDataSet, TanagerBeacon, Activity
 * and Properties, with the identity in attributes of Activity and the name, test number and date
 * as children of Properties.
 */
#include "Archivist/library/AnswerKeyDocument.h"

#include "Quizbase/TGActivity.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QLocale>

namespace AnswerKeyDocument {

std::unique_ptr<TGXMLDocument> newAnswerKeyDocument(const TGActivity &activity, const QDate &creationDate)
{
    auto root = std::make_unique<TGXMLElement>(QStringLiteral("AnswerKeyDataSet"));
    root->setAttributeWithStringValue(QStringLiteral("xmlns"), DataSetNamespace);
    // The raw pointers from here on refer to elements inside the tree that root owns; they stay
    // valid when root is moved into the document, as the elements themselves do not move.
    TGXMLElement *beacon = root->createAndAddChildNamed(QStringLiteral("TanagerBeacon"));
    beacon->setAttributeWithStringValue(QStringLiteral("Version"), QStringLiteral("1.0"));
    beacon->setAttributeWithStringValue(QStringLiteral("Platform"), QStringLiteral("MAC"));
    TGXMLElement *element = beacon->createAndAddChildNamed(QStringLiteral("Activity"));
    element->setAttributeWithStringValue(QStringLiteral("ID"), activity.activityID());
    element->setAttributeWithStringValue(QStringLiteral("ActivityType"), QStringLiteral("2"));
    TGXMLElement *properties = element->createAndAddChildNamed(QStringLiteral("Properties"));
    properties->createAndAddChildNamedWithStringValue(QStringLiteral("Name"), activity.title());
    properties->createAndAddChildNamedWithStringValue(QStringLiteral("TestNumber"), activity.testNumberString());
    // Month and day are padded to two digits: 5 March 2024 becomes 03/05/2024.
    properties->createAndAddChildNamedWithStringValue(
        QStringLiteral("CreationDate"), QLocale().toString(creationDate, QStringLiteral("MM/dd/yyyy")));
    return std::make_unique<TGXMLDocument>(std::move(root));
}

QString fileNameForActivity(const TGActivity &activity)
{
    QString name = Toolbelt::safeFileNameComponent(activity.title());
    // A fallback keeps the result from being a bare extension, whereas dragging out an answer key
    // with such a title writes no file.
    if (name.isEmpty())
        name = QStringLiteral("untitled");
    return name + QStringLiteral(".tgn");
}

} // namespace AnswerKeyDocument

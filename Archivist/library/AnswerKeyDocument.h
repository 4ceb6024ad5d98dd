#pragma once

#include <QDate>
#include <QString>

#include <memory>

class TGActivity;
class TGXMLDocument;

// The first version of a new answer key's file (extension "tgn"): the answer key's identity and
// creation date, no questions yet.
namespace AnswerKeyDocument {

inline const QString DataSetNamespace = QStringLiteral("http://tempuri.org/AnswerKeyDataSet.xsd");

// The date is written "MM/dd/yyyy" in the default locale's digits.
std::unique_ptr<TGXMLDocument> newAnswerKeyDocument(const TGActivity &activity, const QDate &creationDate);
// "<title>.tgn", the title made a safe file name ("untitled" when nothing is left of it).
QString fileNameForActivity(const TGActivity &activity);

} // namespace AnswerKeyDocument

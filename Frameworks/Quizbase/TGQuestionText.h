#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TGXMLDocument;
class TGXMLElement;

// A question's text as the students' remotes and reports show it, with alternate texts (the
// answer choices as plain strings). Stored as its own element, QuestionTextInfo, which the
// question places in its Question element:
//
//   <QuestionTextInfo>
//       <Text>Which planet is largest?</Text>
//       <AlternateTexts>
//           <AlternateText>Mars</AlternateText>
//           <AlternateText>Jupiter</AlternateText>
//       </AlternateTexts>
//   </QuestionTextInfo>
//
// Anything else found in a stored element is carried through unchanged.
class TGQuestionText
{
public:
    TGQuestionText();
    ~TGQuestionText();
    TGQuestionText(const TGQuestionText &) = delete;
    TGQuestionText &operator=(const TGQuestionText &) = delete;

    // The text read from a QuestionTextInfo element's XML; nullptr (and *error) when the XML is
    // malformed or is another element.
    static std::unique_ptr<TGQuestionText> questionTextWithXML(const QString &xml, QString *error = nullptr);
    static std::unique_ptr<TGQuestionText> questionTextWithElement(
        const TGXMLElement &element, QString *error = nullptr);

    std::unique_ptr<TGQuestionText> copy() const;

    // A new document whose root is the QuestionTextInfo element; the caller may take it apart.
    std::unique_ptr<TGXMLDocument> xmlDoc() const;

    QString text() const; // "" when there is none
    void setText(const QString &text);

    QStringList alternateTexts() const;
    bool hasAlternateTexts() const { return !alternateTexts().isEmpty(); }
    // Replaces the alternate texts; an empty list removes them.
    void setAlternateText(const QStringList &alternateTexts);
    void addAlternateText(const QString &alternateText);

private:
    explicit TGQuestionText(std::unique_ptr<TGXMLElement> element);
    TGXMLElement *alternateTextsElementAddingOneIfNeeded();

    std::unique_ptr<TGXMLElement> m_element;
};

#pragma once

#include "Slidework/text/TGDynamicTextObjectProtocol.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TGQuestionCategoriesCollection;
class TGQuestionStandardsCollection;
class TGXMLElement;

// Answers dynamic texts where slides are drawn outside the editor (thumbnails of the management
// application): it holds copies of an activity's Question elements and of the one whose slide is
// being drawn, and builds the category and standards texts from their Categories and Standards
// children through the standards framework. Set it as the delegate of a slide's objects; set the
// current question before each slide.
class TGDynamicScreenObjectContentProvider : public TGDynamicTextObjectProtocol
{
public:
    static std::shared_ptr<TGDynamicScreenObjectContentProvider> dynamicScreenObjectContentProviderWithQuestionElements(
        const QList<const TGXMLElement *> &questionElements);

    TGDynamicScreenObjectContentProvider();
    explicit TGDynamicScreenObjectContentProvider(const QList<const TGXMLElement *> &questionElements);
    ~TGDynamicScreenObjectContentProvider() override;

    // In activity order. The provider keeps copies.
    QList<const TGXMLElement *> questionElements() const;
    void setQuestionElements(const QList<const TGXMLElement *> &questionElements);
    // nullptr until set; setting nullptr clears it.
    const TGXMLElement *currentQuestionElement() const { return m_currentQuestionElement.get(); }
    void setCurrentQuestionElement(const TGXMLElement *questionElement);

    // The categories of the current question, or else of the first question that has any; one
    // category text a line. Empty when there are none.
    QString categoryTextForCurrentSlideSetOrActivity() override;
    // The standards of the questions for a state: of each question, the first standards file
    // whose name begins with the state's abbreviation (ignoring case).
    std::unique_ptr<TGQuestionStandardsCollection> standardsForLocation(const QString &location) const;
    std::unique_ptr<TGQuestionStandardsCollection> standardsForCurrentLocation() const;
    QString standardsTextForLocation(const QString &location) override;

    // The texts of collections, one a line, each category or standard looked up in the file that
    // lists it; what a file doesn't know (or a file that can't be read) is left out. The editor
    // builds its dynamic texts with these too.
    static QString standardsTextForStandardsCollection(const TGQuestionStandardsCollection &collection);
    static QString categoryTextForCategoriesCollection(const TGQuestionCategoriesCollection &collection);

private:
    std::vector<std::unique_ptr<TGXMLElement>> m_questionElements;
    std::unique_ptr<TGXMLElement> m_currentQuestionElement;
};

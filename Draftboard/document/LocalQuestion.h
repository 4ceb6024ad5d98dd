#pragma once

#include "Quizbase/TGQuestion.h"
#include "Slidework/slide/TGSlide.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>
#include <vector>

class TGXMLElement;

// Posted on the default local centre with the question as object. User info, by key:
//   "slide elements": QList<TGXMLElement *>   (created, moved)
//   "slide element": TGXMLElement *           (set to focus: nullptr when none; will lose focus)
//   "thumbnailIDs": QStringList               (removed; a null string for a slide without one)
//   "indexes": QList<int>, ascending          (removed: former indexes; moved: new indexes)
inline const QString TGSlideElementsWereCreatedNotification = QStringLiteral("TGSlideElementsWereCreatedNotification");
inline const QString TGSlideElementsWereRemovedNotification = QStringLiteral("TGSlideElementsWereRemovedNotification");
inline const QString TGSlideElementsWereMovedNotification = QStringLiteral("TGSlideElementsWereMovedNotification");
inline const QString TGSlideElementSetToFocusNotification = QStringLiteral("TGSlideElementSetToFocusNotification");
inline const QString TGSlideElementWillLoseFocusNotification
    = QStringLiteral("TGSlideElementWillLoseFocusNotification");
inline const QString TGQuestionPropertiesDidChangeNotification
    = QStringLiteral("TGQuestionPropertiesDidChangeNotification");

inline const QString TGSlideElementsKey = QStringLiteral("slide elements");
inline const QString TGSlideElementKey = QStringLiteral("slide element");
inline const QString TGThumbnailIDsKey = QStringLiteral("thumbnailIDs");
inline const QString TGIndexesKey = QStringLiteral("indexes");

// The editor's question: the activity framework's question with its slides, kept as an ordered
// list of Slide elements (element 0 is the primary slide), a focused slide, the focus of the
// question itself, a style identifier, the stored standards and categories, and how it came to
// be. It reads and writes the Question element of the activity document.
class LocalQuestion : public TGQuestion
{
public:
    // No focused slide.
    static constexpr qint32 NoSlideIndex = 2147483647;

    enum CreatedStatus : qint32 {
        LoadedFromActivity = 0,
        CreatedForSpontaneousQuestion = 1,
        CreatedInEditor = 2,
    };

    explicit LocalQuestion(quint32 questionID); // initWithQuestionID:
    ~LocalQuestion() override;

    // A question with the question manager's next ID (init); nullptr once the activity has used
    // the last question ID.
    static std::unique_ptr<LocalQuestion> newLocalQuestion();

    static std::unique_ptr<LocalQuestion> questionForXMLElement(const TGXMLElement &element);
    // The same, moving the slide elements out of the element instead of copying them (an open
    // hands its whole document over).
    static std::unique_ptr<LocalQuestion> questionTakingXMLElement(TGXMLElement &element);
    // The unsigned value of a Question element's ID attribute (0 when unreadable).
    static quint32 questionIDForQuestionElement(const TGXMLElement &element);
    std::unique_ptr<TGXMLElement> questionElement() const;

    // A copy with a new ID from the question manager (nullptr at the ID limit): the base
    // properties, deep copies of the slides, the style ID (which drops the copies' per-slide
    // styles) and the created status. No standards, categories or slide focus.
    std::unique_ptr<TGQuestion> copy() const override;
    std::unique_ptr<LocalQuestion> copyLocalQuestion() const;

    // Question level.
    void setQuestionType(int questionType) override;
    int points() const override;
    void setPoints(int points) override;
    void setTimeLimit(quint32 timeLimit) override;
    void setPointsAndTimeLimit(int points, quint32 timeLimit);
    bool isInFocus() const { return m_questionIsInFocus; }
    void setFocus(bool focus);
    QString styleID() const { return m_styleID; }
    void setStyleID(const QString &styleID);
    CreatedStatus createdStatus() const { return m_createdStatus; }
    void setCreatedStatus(CreatedStatus createdStatus) { m_createdStatus = createdStatus; }
    bool questionCreatedDuringCurrentSession() const { return m_createdStatus != LoadedFromActivity; }
    TGXMLElement *standardsElement() const { return m_standardsElement.get(); }
    void setStandardsElement(const TGXMLElement *element);
    TGXMLElement *categoriesElement() const { return m_categoriesElement.get(); }
    void setCategoriesElement(const TGXMLElement *element);
    quint32 totalScreenObjects() const;
    QStringList mediaReferences() const;
    QList<TGXMLElement *> allLinkElements() const;

    // Slide level. Elements handed out stay owned by the question.
    QList<TGXMLElement *> slideElements() const;
    // Replaces the slides by deep copies of the given elements (an empty list empties it).
    void setSlideElements(const QList<TGXMLElement *> &slideElements);
    int numberOfSlides() const { return static_cast<int>(m_slideElements.size()); }
    QList<qint32> slideElementTypes() const;
    TGXMLElement *primarySlideElement() const;
    qint32 indexOfSlideElementInFocus() const { return m_indexOfSlideElementInFocus; }
    TGXMLElement *slideElementWithFocus() const;
    qint32 indexOfSlideElement(const TGXMLElement *slideElement) const; // NoSlideIndex when absent
    QString thumbnailIDAtIndex(int index) const;
    TGXMLElement *slideElementForThumbnailID(const QString &thumbnailID) const;

    static QString thumbnailIDForSlideElement(const TGXMLElement *slideElement); // null without one
    static QStringList thumbnailIDsForSlideElements(const QList<TGXMLElement *> &slideElements);
    static QString autoGeneratedThumnailIDIfNeededForSlideElement(TGXMLElement *slideElement);
    static TGSlide::SlideType slideTypeForSlideElement(const TGXMLElement *slideElement);
    void setTypeForSlideElement(TGSlide::SlideType slideType, TGXMLElement *slideElement);
    void setAllSlideElementsToType(TGSlide::SlideType slideType);
    static QList<TGXMLElement *> screenObjectElementsForSlideElement(const TGXMLElement *slideElement);
    static QStringList mediaReferencesForSlideElement(const TGXMLElement *slideElement);

    TGXMLElement *createAndAddSlideElementOfTypeSetToHaveFocus(TGSlide::SlideType slideType, bool setToHaveFocus);
    TGXMLElement *createAndAddNewSlideWithFocus(bool focus);
    TGXMLElement *createAndInsertNewSlideWithFocus(bool focus);
    // nullptr when the element is not one of this question's slides.
    TGXMLElement *addDuplicateOfSlideElementSetToHaveFocus(const TGXMLElement *slideElement, bool setToHaveFocus);
    void removeSlideElement(const TGXMLElement *slideElement);
    void removeSlideElementAtIndex(int index);
    // The element ends at the index; an index outside the list changes nothing.
    void moveSlideElementToIndex(const TGXMLElement *slideElement, int index);
    void moveSlideElementWithThumbnailIDToIndex(const QString &thumbnailID, int index);
    void replaceSlideElementWithCorrespondingSlideElement(const TGXMLElement *slideElement);

    void setFocusToSlideElement(const TGXMLElement *slideElement);
    void setFocusToSlideElementWithThumbnailID(const QString &thumbnailID);
    void setFocusToSlideElementAtIndex(int index);
    void setFocusToPreviousSlideElement();
    void setFocusToNextSlideElement();
    void resetIndexOfSlideElementInFocus() { m_indexOfSlideElementInFocus = 0; }

    void notifyOfSlideElementSetToFocus();
    void notifyOfSlideElementWillLoseFocus();

private:
    TGXMLElement *insertSlideElementAtIndex(std::unique_ptr<TGXMLElement> slideElement, int index);
    void notifyOfCreatedSlideElement(TGXMLElement *slideElement);
    TGSlide::SlideType newSlideType() const;
    void copyLocalPropertiesTo(LocalQuestion &target) const;

    std::unique_ptr<TGXMLElement> m_standardsElement;
    std::unique_ptr<TGXMLElement> m_categoriesElement;
    QString m_styleID;
    std::vector<std::unique_ptr<TGXMLElement>> m_slideElements;
    qint32 m_indexOfSlideElementInFocus = 0;
    bool m_questionIsInFocus = false;
    CreatedStatus m_createdStatus = CreatedInEditor;
    // The Answers and AdvancedAnswer children of a question whose type this version does not know,
    // as read; written back while the type stays unknown.
    std::vector<std::unique_ptr<TGXMLElement>> m_answerElementsOfUnknownType;
    // Children of the Question element that this version does not read, as read.
    std::vector<std::unique_ptr<TGXMLElement>> m_unknownChildElements;
};

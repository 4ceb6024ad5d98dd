/*
 * Keeps an editable question together with its slides, held as XML elements that the question
 * owns, and converts the whole from and to a Question element. Reading fills the question from the
 * element; writing builds a fresh element from that state, and content that isn't understood is
 * carried between the two as copies. The slides form one ordered list with an index beside it for
 * the slide in focus, so code that inserts, removes or moves a slide must keep that index on the
 * same slide. Observers hear of edits by notification, and of slide focus only while the question
 * itself has the focus.
 */
#include "Draftboard/document/LocalQuestion.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/document/QuestionManager.h"
#include "Medialib/TGMediaManager.h"
#include "Platform/TGNotificationCenter.h"
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGAdvancedAnswer.h"
#include "Quizbase/TGAnswer.h"
#include "Quizbase/TGQuestionText.h"
#include "Quizbase/TGQuestionTypeDefines.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QVariant>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace {

const QString QuestionElementName = QStringLiteral("Question");
const QString SlideElementName = QStringLiteral("Slide");
const QString SlidesElementName = QStringLiteral("Slides");
const QString ThumbnailIDElementName = QStringLiteral("ThumbnailID");
const QString StyleElementName = QStringLiteral("Style");
const QString ScreenObjectsElementName = QStringLiteral("ScreenObjects");
const QString StandardsElementName = QStringLiteral("Standards");
const QString CategoriesElementName = QStringLiteral("Categories");
const QString QuestionTextElementName = QStringLiteral("QuestionTextInfo");
const QString AnswersElementName = QStringLiteral("Answers");
const QString AdvancedAnswerElementName = QStringLiteral("AdvancedAnswer");
// Shared by two elements: on a Question it holds the question type, on a Slide the slide type.
const QString TypeAttribute = QStringLiteral("Type");

constexpr TGSlide::SlideType InformationSlide = TGSlide::InformationSlideType;
constexpr TGSlide::SlideType QuestionSlide = TGSlide::QuestionSlideType;
constexpr TGSlide::SlideType AnswerSlide = TGSlide::AnswerSlideType;

void post(const QString &name, const LocalQuestion *question, const QVariantMap &userInfo = {})
{
    TGNotificationCenter::defaultCenter().postNotificationName(name, question, userInfo);
}

// Wraps the bare pointer. The variant doesn't own the element, so an observer that stores it must
// reckon with the slide being removed later.
QVariant elementValue(TGXMLElement *element)
{
    return QVariant::fromValue(element);
}

// An unsigned 32-bit attribute; stored text outside the range reads as its nearest end.
quint32 unsignedAttribute(const TGXMLElement &element, const QString &name)
{
    // Parsed as a signed 64-bit number so that values on either side of the 32-bit range can be
    // clamped: "-5" gives 0 and "5000000000" gives 4294967295. Missing or non-numeric text gives
    // 0.
    bool ok = false;
    const qlonglong value = element.stringValueOfAttributeForName(name).trimmed().toLongLong(&ok);
    if (!ok)
        return 0;
    return static_cast<quint32>(std::clamp<qlonglong>(value, 0, std::numeric_limits<quint32>::max()));
}

// The children of a Question element that this version reads; others are carried through.
bool isKnownQuestionChild(const QString &name)
{
    // Has to match the children that questionForXMLElement() reads by name. A name handled there
    // but absent here would also be kept as an unknown child, and questionElement() would then
    // write it twice.
    static const QStringList known { QuestionTextElementName, AnswersElementName, AdvancedAnswerElementName,
        StyleElementName, SlidesElementName, StandardsElementName, CategoriesElementName };
    return known.contains(name);
}

std::vector<std::unique_ptr<TGXMLElement>> copiesOf(const std::vector<std::unique_ptr<TGXMLElement>> &elements)
{
    // The vector owns its elements and can't simply be assigned, so each one is cloned, in order.
    // Entries must not be null, as each is dereferenced.
    std::vector<std::unique_ptr<TGXMLElement>> copies;
    copies.reserve(elements.size());
    for (const auto &element : elements)
        copies.push_back(element->copy());
    return copies;
}

QString pathWithExtension(const QString &reference, const QString &extension)
{
    // For example, "photo" with "png" gives "photo.png"; without an extension the reference is
    // returned as it is.
    if (extension.isEmpty())
        return reference;
    return reference + QLatin1Char('.') + extension;
}

} // namespace

LocalQuestion::LocalQuestion(quint32 questionID)
    : TGQuestion(questionID)
{
    // Reading a Question element doesn't take over its ProductCode attribute, so the code stays 0
    // unless it is set later.
    setProductCode(0);
}

LocalQuestion::~LocalQuestion() = default;

std::unique_ptr<LocalQuestion> LocalQuestion::newLocalQuestion()
{
    // An ID of 0 means that none could be had. No question is made then, and callers have to check
    // for null.
    const quint32 questionID = QuestionManager::sharedInstance().nextQuestionID();
    if (questionID == 0)
        return nullptr;
    return std::make_unique<LocalQuestion>(questionID);
}

// Reading and writing the Question element.

quint32 LocalQuestion::questionIDForQuestionElement(const TGXMLElement &element)
{
    return unsignedAttribute(element, QStringLiteral("ID"));
}

std::unique_ptr<LocalQuestion> LocalQuestion::questionTakingXMLElement(TGXMLElement &element)
{
    // The slides are moved out before the rest is parsed, which spares copying them:
    // questionForXMLElement() then finds an empty Slides element. The caller's element has lost
    // its slides afterwards and can't serve for a second reading.
    std::vector<std::unique_ptr<TGXMLElement>> slides;
    if (TGXMLElement *slidesElement = element.firstChildElementNamedRecursiveSearch(SlidesElementName, false)) {
        for (TGXMLElement *slide : slidesElement->childElements())
            slides.push_back(slidesElement->takeChild(slide));
    }
    std::unique_ptr<LocalQuestion> question = questionForXMLElement(element);
    question->m_slideElements = std::move(slides);
    return question;
}

std::unique_ptr<LocalQuestion> LocalQuestion::questionForXMLElement(const TGXMLElement &element)
{
    auto question = std::make_unique<LocalQuestion>(questionIDForQuestionElement(element));
    const QString typeString = element.stringValueOfAttributeForName(TypeAttribute);
    // The type comes before the slides, points and time limit. Set later, it could overwrite
    // stored values, since setQuestionType() retags slides and fills in defaults.
    question->setQuestionTypeWithString(typeString);
    // Read, not edited: no change is announced for a question that no activity holds yet (each
    // announcement redraws the question list, which made a large open quadratic).
    question->TGQuestion::setPoints(element.stringValueOfAttributeForName(QStringLiteral("Points")).trimmed().toInt());
    question->TGQuestion::setTimeLimit(unsignedAttribute(element, QStringLiteral("TimeLimit")));
    // Called while the question has no slides yet: setStyleID() strips the Style children of the
    // slides present, so the slides read next keep theirs.
    question->setStyleID(element.stringValueOfFirstChildElementNamedRecursiveSearch(StyleElementName, false));
    if (const TGXMLElement *slides = element.firstChildElementNamedRecursiveSearch(SlidesElementName, false))
        question->setSlideElements(slides->childElements());

    if (const TGXMLElement *textElement
        = element.firstChildElementNamedRecursiveSearch(QuestionTextElementName, false)) {
        // An unreadable text costs the question its text but doesn't stop the reading; the log
        // names the question.
        QString error;
        std::unique_ptr<TGQuestionText> text = TGQuestionText::questionTextWithElement(*textElement, &error);
        if (text)
            question->setQuestionText(std::move(text));
        else
            qCWarning(lcDraftboard) << "Question" << question->questionID()
                                    << "has an unreadable question text:" << error;
    }

    // The cases are tried in order: an unknown type, then Answers, then AdvancedAnswer. An Answers
    // element without children doesn't count as an answer, so the search goes on to
    // AdvancedAnswer.
    const TGXMLElement *answers = element.firstChildElementNamedRecursiveSearch(AnswersElementName, false);
    if (question->hasUnknownQuestionType()) {
        // What the answer of a type this version does not know means is unknown too: it is kept
        // as it was read.
        for (const QString &name : { AnswersElementName, AdvancedAnswerElementName }) {
            if (const TGXMLElement *answer = element.firstChildElementNamedRecursiveSearch(name, false))
                question->m_answerElementsOfUnknownType.push_back(answer->copy());
        }
    } else if (answers && !answers->childElements().isEmpty()) {
        question->setAnswer(std::make_unique<TGAnswer>(*answers));
    } else if (const TGXMLElement *advanced
        = element.firstChildElementNamedRecursiveSearch(AdvancedAnswerElementName, false)) {
        // The question type decides which kind of advanced answer is made; its content is then
        // loaded from the element's XML. If no object is made or the XML is refused, the question
        // is kept without an answer.
        std::unique_ptr<TGAdvancedAnswer> advancedAnswer
            = TGAdvancedAnswer::advancedAnswerForQuestionTypeOptionalAnswerString(
                TGQuestionTypeDefines::questionTypeForString(typeString), QString());
        QString error;
        if (advancedAnswer && advancedAnswer->setXmlData(advanced->compactXMLString(), &error))
            question->setAnswer(std::make_unique<TGAnswer>(std::move(advancedAnswer)));
        else
            qCWarning(lcDraftboard) << "Question" << question->questionID() << "has an unreadable answer:" << error;
    }

    question->setStandardsElement(element.firstChildElementNamedRecursiveSearch(StandardsElementName, false));
    question->setCategoriesElement(element.firstChildElementNamedRecursiveSearch(CategoriesElementName, false));
    // Children written by another version are written back as they came.
    for (const TGXMLElement *child : element.childElements()) {
        if (!isKnownQuestionChild(child->name()))
            question->m_unknownChildElements.push_back(child->copy());
    }
    return question;
}

std::unique_ptr<TGXMLElement> LocalQuestion::questionElement() const
{
    auto element = std::make_unique<TGXMLElement>(QuestionElementName);
    const int type = questionType();
    // Only types that score keep their points; the stored value counts, not the answer's.
    const bool keepsPoints = TGQuestionTypeDefines::hasRightWrongAnswerForQuestionType(type)
        || TGQuestionTypeDefines::isRatingScaleForQuestionType(type);
    // Points are read from the base class because the override of points() reports the advanced
    // answer's maximum. A question that stores 5 points but whose type doesn't score is written
    // with 0, while the object still holds 5.
    element->setAttributesAsDictionary({
        { QStringLiteral("ID"), QString::number(questionID()) },
        { TypeAttribute, questionTypeString() },
        { QStringLiteral("ProductCode"), QString::number(productCode()) },
        { QStringLiteral("Points"), QString::number(keepsPoints ? TGQuestion::points() : 0) },
        { QStringLiteral("TimeLimit"), QString::number(timeLimit()) },
    });

    if (const TGQuestionText *text = questionText()) {
        // The document returned here belongs to this block, so its root can be moved into the
        // Question element instead of being copied.
        std::unique_ptr<TGXMLDocument> document = text->xmlDoc();
        if (document && document->rootElement())
            element->appendChild(document->takeRootElement());
    }
    if (hasUnknownQuestionType()) {
        for (const auto &answerElement : m_answerElementsOfUnknownType)
            element->appendChild(answerElement->copy());
    } else if (const TGAnswer *questionAnswer = answer()) {
        if (std::unique_ptr<TGXMLElement> answerElement = questionAnswer->answerElementForQuestionType(type))
            element->appendChild(std::move(answerElement));
    }
    // Tests for null, not for empty: an empty style ID that isn't null still produces a Style
    // element.
    if (!m_styleID.isNull())
        element->createAndAddChildNamedWithStringValue(StyleElementName, m_styleID);
    // Written even when there are no slides. Slides and the elements after them are added as
    // copies, because the question goes on owning its originals.
    TGXMLElement *slides = element->createAndAddChildNamed(SlidesElementName);
    for (const auto &slide : m_slideElements)
        slides->appendChild(slide->copy());
    if (m_standardsElement)
        element->appendChild(m_standardsElement->copy());
    if (m_categoriesElement)
        element->appendChild(m_categoriesElement->copy());
    for (const auto &child : m_unknownChildElements)
        element->appendChild(child->copy());
    return element;
}

std::unique_ptr<TGQuestion> LocalQuestion::copy() const
{
    return copyLocalQuestion();
}

std::unique_ptr<LocalQuestion> LocalQuestion::copyLocalQuestion() const
{
    // The copy gets a question ID of its own, so none can be made when no ID is available, and the
    // caller gets null.
    std::unique_ptr<LocalQuestion> question = newLocalQuestion();
    if (!question)
        return nullptr;
    copyQuestionPropertiesTo(*question);
    copyLocalPropertiesTo(*question);
    return question;
}

void LocalQuestion::copyLocalPropertiesTo(LocalQuestion &target) const
{
    // setSlideElements() clones what it is given, so the two questions share no slide element and
    // can be edited independently.
    target.setSlideElements(slideElements());
    target.setStyleID(m_styleID);
    target.m_createdStatus = m_createdStatus;
    target.m_answerElementsOfUnknownType = copiesOf(m_answerElementsOfUnknownType);
}

// Question level.

void LocalQuestion::setQuestionType(int questionType)
{
    TGQuestion::setQuestionType(questionType);
    // Without a question type there is nothing to ask or answer: each slide becomes an information
    // slide, and points and time limit are left alone.
    if (questionType == TGQuestionTypeDefines::None) {
        setAllSlideElementsToType(InformationSlide);
        return;
    }
    // The first slide carries the question and the others the answer, so three slides become
    // question, answer, answer. Their previous types are overwritten.
    for (size_t i = 0; i < m_slideElements.size(); ++i)
        setTypeForSlideElement(i == 0 ? QuestionSlide : AnswerSlide, m_slideElements[i].get());
    // Defaults replace zeros alone: 0 points become 1 for a type with right and wrong answers, and
    // a time limit of 0 becomes 20, while 5 points or a limit of 45 stay. The base setters are
    // named explicitly because the overrides would post a notification for each value.
    if (TGQuestion::points() == 0 && TGQuestionTypeDefines::hasRightWrongAnswerForQuestionType(questionType))
        TGQuestion::setPoints(1);
    if (timeLimit() == 0)
        TGQuestion::setTimeLimit(20);
}

int LocalQuestion::points() const
{
    if (const TGAnswer *questionAnswer = answer(); questionAnswer && questionAnswer->advancedAnswer()) {
        // The advanced answer's maximum takes precedence over the stored points, and a maximum of
        // 0 counts as 1. Code that needs the stored number has to call TGQuestion::points(), as
        // questionElement() does.
        const int maxPoints = questionAnswer->advancedAnswer()->maxPoints();
        return maxPoints == 0 ? 1 : maxPoints;
    }
    return TGQuestion::points();
}

void LocalQuestion::setPoints(int points)
{
    // The stored points and those of the advanced answer change together: points() reads the
    // answer when there is an advanced one, while questionElement() writes the stored number.
    TGQuestion::setPoints(points);
    if (TGAnswer *questionAnswer = answer(); questionAnswer && questionAnswer->advancedAnswer())
        questionAnswer->advancedAnswer()->setPoints(points);
    post(TGQuestionPropertiesDidChangeNotification, this);
}

void LocalQuestion::setTimeLimit(quint32 timeLimit)
{
    TGQuestion::setTimeLimit(timeLimit);
    post(TGQuestionPropertiesDidChangeNotification, this);
}

void LocalQuestion::setPointsAndTimeLimit(int points, quint32 timeLimit)
{
    // Both values are stored before the single notification, so observers see the new pair at once
    // and are called once instead of twice.
    TGQuestion::setPoints(points);
    TGQuestion::setTimeLimit(timeLimit);
    post(TGQuestionPropertiesDidChangeNotification, this);
}

void LocalQuestion::setFocus(bool focus)
{
    if (focus == m_questionIsInFocus)
        return;
    // The flag is set first because notifyOfSlideElementSetToFocus() checks it. Gaining the focus
    // therefore announces the focused slide, while losing it posts nothing.
    m_questionIsInFocus = focus;
    notifyOfSlideElementSetToFocus();
}

void LocalQuestion::setStyleID(const QString &styleID)
{
    // The style holds for the whole question, so a Style child directly under a slide is removed
    // and can't contradict it.
    m_styleID = styleID;
    for (const auto &slide : m_slideElements)
        slide->removeChildElementsNamedRecursively(StyleElementName, false);
}

void LocalQuestion::setStandardsElement(const TGXMLElement *element)
{
    // Keeps a clone, so the caller's element may go away afterwards; null clears what was held.
    m_standardsElement = element ? element->copy() : nullptr;
}

void LocalQuestion::setCategoriesElement(const TGXMLElement *element)
{
    m_categoriesElement = element ? element->copy() : nullptr;
}

quint32 LocalQuestion::totalScreenObjects() const
{
    // Adds up the direct children of each slide's ScreenObjects element; an object nested inside
    // another isn't counted by itself.
    quint32 total = 0;
    for (const auto &slide : m_slideElements)
        total += static_cast<quint32>(screenObjectElementsForSlideElement(slide.get()).size());
    return total;
}

QStringList LocalQuestion::mediaReferences() const
{
    // Lists one entry per use, not per file: a picture used on two slides appears twice.
    QStringList references;
    for (const auto &slide : m_slideElements)
        references << mediaReferencesForSlideElement(slide.get());
    return references;
}

QList<TGXMLElement *> LocalQuestion::allLinkElements() const
{
    // The links are found at any depth of a slide and stay owned by it, so the list is good only
    // as long as the slides are.
    QList<TGXMLElement *> links;
    for (const auto &slide : m_slideElements)
        links << slide->childElementsNamedRecursiveSearch(QStringLiteral("Link"), true);
    return links;
}

// Slide level.

QList<TGXMLElement *> LocalQuestion::slideElements() const
{
    // The pointers are borrowed, in slide order. Removing or replacing a slide destroys its
    // element, whereas moving one within the list keeps its address.
    QList<TGXMLElement *> elements;
    elements.reserve(static_cast<qsizetype>(m_slideElements.size()));
    for (const auto &slide : m_slideElements)
        elements << slide.get();
    return elements;
}

void LocalQuestion::setSlideElements(const QList<TGXMLElement *> &slideElements)
{
    // Copied first: the given elements may be this question's own.
    std::vector<std::unique_ptr<TGXMLElement>> copies;
    for (const TGXMLElement *slide : slideElements) {
        if (slide)
            copies.push_back(slide->copy());
    }
    // The old elements are destroyed here, so pointers obtained earlier are no longer valid. The
    // focus index stays as it was and may now mean another slide or lie past the end.
    m_slideElements = std::move(copies);
}

QList<qint32> LocalQuestion::slideElementTypes() const
{
    QList<qint32> types;
    for (const auto &slide : m_slideElements)
        types << slideTypeForSlideElement(slide.get());
    return types;
}

TGXMLElement *LocalQuestion::primarySlideElement() const
{
    return m_slideElements.empty() ? nullptr : m_slideElements.front().get();
}

TGXMLElement *LocalQuestion::slideElementWithFocus() const
{
    // The range is checked at each call because the index can outlast the slides it was set for,
    // for instance after setSlideElements() with a shorter list.
    if (m_indexOfSlideElementInFocus < 0 || m_indexOfSlideElementInFocus >= numberOfSlides())
        return nullptr;
    return m_slideElements[static_cast<size_t>(m_indexOfSlideElementInFocus)].get();
}

qint32 LocalQuestion::indexOfSlideElement(const TGXMLElement *slideElement) const
{
    if (!slideElement)
        return NoSlideIndex;
    // Compares addresses, not content: a copy of a slide isn't found, even if its XML is the same.
    for (size_t i = 0; i < m_slideElements.size(); ++i) {
        if (m_slideElements[i].get() == slideElement)
            return static_cast<qint32>(i);
    }
    return NoSlideIndex;
}

QString LocalQuestion::thumbnailIDAtIndex(int index) const
{
    if (index < 0 || index >= numberOfSlides())
        return {};
    return thumbnailIDForSlideElement(m_slideElements[static_cast<size_t>(index)].get());
}

TGXMLElement *LocalQuestion::slideElementForThumbnailID(const QString &thumbnailID) const
{
    // A null ID must not be looked up: a slide without a ThumbnailID gives a null string as well,
    // and the first such slide would pass for a match.
    if (thumbnailID.isNull())
        return nullptr;
    for (const auto &slide : m_slideElements) {
        if (thumbnailIDForSlideElement(slide.get()) == thumbnailID)
            return slide.get();
    }
    return nullptr;
}

QString LocalQuestion::thumbnailIDForSlideElement(const TGXMLElement *slideElement)
{
    if (!slideElement)
        return {};
    return slideElement->stringValueOfFirstChildElementNamedRecursiveSearch(ThumbnailIDElementName, false);
}

QStringList LocalQuestion::thumbnailIDsForSlideElements(const QList<TGXMLElement *> &slideElements)
{
    QStringList thumbnailIDs;
    for (const TGXMLElement *slide : slideElements)
        thumbnailIDs << thumbnailIDForSlideElement(slide);
    return thumbnailIDs;
}

QString LocalQuestion::autoGeneratedThumnailIDIfNeededForSlideElement(TGXMLElement *slideElement)
{
    if (!slideElement)
        return {};
    QString thumbnailID = thumbnailIDForSlideElement(slideElement);
    // A new ID is written into the slide, so later calls return the same one and the slide can be
    // found by it.
    if (thumbnailID.isNull()) {
        thumbnailID = TGUtilities::generatedUUID();
        slideElement->createAndAddChildNamedWithStringValue(ThumbnailIDElementName, thumbnailID);
    }
    return thumbnailID;
}

TGSlide::SlideType LocalQuestion::slideTypeForSlideElement(const TGXMLElement *slideElement)
{
    // A missing slide is treated as an information slide, the type that slides have in a question
    // without a type.
    if (!slideElement)
        return InformationSlide;
    return TGSlide::slideTypeForString(slideElement->stringValueOfAttributeForName(TypeAttribute));
}

void LocalQuestion::setTypeForSlideElement(TGSlide::SlideType slideType, TGXMLElement *slideElement)
{
    if (slideElement)
        slideElement->setAttributeWithStringValue(TypeAttribute, TGSlide::stringForSlideType(slideType));
}

void LocalQuestion::setAllSlideElementsToType(TGSlide::SlideType slideType)
{
    for (const auto &slide : m_slideElements)
        setTypeForSlideElement(slideType, slide.get());
}

QList<TGXMLElement *> LocalQuestion::screenObjectElementsForSlideElement(const TGXMLElement *slideElement)
{
    if (!slideElement)
        return {};
    const TGXMLElement *screenObjects
        = slideElement->firstChildElementNamedRecursiveSearch(ScreenObjectsElementName, false);
    return screenObjects ? screenObjects->childElements() : QList<TGXMLElement *>();
}

QStringList LocalQuestion::mediaReferencesForSlideElement(const TGXMLElement *slideElement)
{
    QStringList references;
    const TGXMLElement *screenObjects
        = slideElement ? slideElement->firstChildElementNamedRecursiveSearch(ScreenObjectsElementName, false) : nullptr;
    // A null slide and a slide without ScreenObjects both end here with an empty list.
    if (!screenObjects)
        return references;
    const QString referenceAttribute = QStringLiteral("Reference");
    const QString extensionAttribute = QStringLiteral("FileExtension");
    // The search goes through nested elements too. Images are listed before movies, whatever their
    // order on the slide, and an image with a blank reference is left out.
    for (const TGXMLElement *image : screenObjects->childElementsNamedRecursiveSearch(QStringLiteral("Image"), true)) {
        const QString reference = image->stringValueOfAttributeForName(referenceAttribute);
        if (!reference.trimmed().isEmpty())
            references << pathWithExtension(reference, image->stringValueOfAttributeForName(extensionAttribute));
    }
    // A movie's blank reference is kept: its file may still be known by that name.
    for (const TGXMLElement *movie : screenObjects->childElementsNamedRecursiveSearch(QStringLiteral("Movie"), true)) {
        if (movie->hasAttribute(referenceAttribute))
            references << pathWithExtension(movie->stringValueOfAttributeForName(referenceAttribute),
                movie->stringValueOfAttributeForName(extensionAttribute));
    }
    return references;
}

TGXMLElement *LocalQuestion::insertSlideElementAtIndex(std::unique_ptr<TGXMLElement> slideElement, int index)
{
    // An index outside the list is pulled to its nearest end: with three slides, 7 becomes 3,
    // which appends, and -1 becomes 0.
    index = std::clamp(index, 0, numberOfSlides());
    // The plain pointer is taken before ownership passes to the list. The focus index isn't
    // adjusted here, so a caller that may insert ahead of the focused slide has to correct it.
    TGXMLElement *inserted = slideElement.get();
    m_slideElements.insert(m_slideElements.begin() + index, std::move(slideElement));
    return inserted;
}

void LocalQuestion::notifyOfCreatedSlideElement(TGXMLElement *slideElement)
{
    post(TGSlideElementsWereCreatedNotification, this,
        { { TGSlideElementsKey, QVariant::fromValue(QList<TGXMLElement *> { slideElement }) } });
}

TGSlide::SlideType LocalQuestion::newSlideType() const
{
    // Slides added to a typed question are answer slides, which fits the rule in setQuestionType()
    // that the first slide alone is the question.
    return questionType() != TGQuestionTypeDefines::None ? AnswerSlide : InformationSlide;
}

TGXMLElement *LocalQuestion::createAndAddSlideElementOfTypeSetToHaveFocus(
    TGSlide::SlideType slideType, bool setToHaveFocus)
{
    auto element = std::make_unique<TGXMLElement>(SlideElementName);
    element->setAttributeWithStringValue(TypeAttribute, TGSlide::stringForSlideType(slideType));
    TGXMLElement *slide = insertSlideElementAtIndex(std::move(element), numberOfSlides());
    // Announced once the slide is in the list and before it gets the focus, so observers hear of
    // the slide before they are told to show it.
    notifyOfCreatedSlideElement(slide);
    if (setToHaveFocus)
        setFocusToSlideElement(slide);
    return slide;
}

TGXMLElement *LocalQuestion::createAndAddNewSlideWithFocus(bool focus)
{
    return createAndAddSlideElementOfTypeSetToHaveFocus(newSlideType(), focus);
}

TGXMLElement *LocalQuestion::createAndInsertNewSlideWithFocus(bool focus)
{
    // Without a focused slide the new one goes at the end.
    const int index = slideElementWithFocus() ? m_indexOfSlideElementInFocus + 1 : numberOfSlides();
    auto element = std::make_unique<TGXMLElement>(SlideElementName);
    element->setAttributeWithStringValue(TypeAttribute, TGSlide::stringForSlideType(newSlideType()));
    // With the focus at index 1 of four slides, the new slide goes to index 2. The focused slide
    // keeps its index, so no correction is needed here.
    TGXMLElement *slide = insertSlideElementAtIndex(std::move(element), index);
    notifyOfCreatedSlideElement(slide);
    if (focus)
        setFocusToSlideElement(slide);
    return slide;
}

TGXMLElement *LocalQuestion::addDuplicateOfSlideElementSetToHaveFocus(
    const TGXMLElement *slideElement, bool setToHaveFocus)
{
    // The slide has to be one of this question's own; for any other, or null, nothing is added and
    // null is returned.
    const qint32 index = indexOfSlideElement(slideElement);
    if (index == NoSlideIndex)
        return nullptr;
    // Two slides with one thumbnail ID would be ambiguous, since slideElementForThumbnailID()
    // returns the first match.
    std::unique_ptr<TGXMLElement> copy = slideElement->copy();
    // The copy gets a thumbnail of its own when it is shown.
    copy->removeFirstChildElementNamedRecursiveSearch(ThumbnailIDElementName, true);
    TGXMLElement *duplicate = insertSlideElementAtIndex(std::move(copy), index + 1);
    // Slides behind the original have moved back by one. Duplicating the slide at index 1 with the
    // focus at 3 puts the copy at 2 and the focus at 4, still on the same slide.
    if (m_indexOfSlideElementInFocus != NoSlideIndex && m_indexOfSlideElementInFocus > index)
        ++m_indexOfSlideElementInFocus;

    // The copy uses the same media files as the original, so its references are registered for the
    // open activity as well. Without an open activity there is no ID to register them under, and
    // the step is skipped.
    const QStringList fileNames = mediaReferencesForSlideElement(duplicate);
    if (!fileNames.isEmpty()) {
        const TGActivity *activity = QuestionManager::sharedInstance().clientActivity();
        if (activity)
            TGMediaManager::addMediaReferencesWithFileNamesForActivityID(fileNames, activity->activityID());
    }
    notifyOfCreatedSlideElement(duplicate);
    // The index was corrected above, so the notice about losing focus still names the slide that
    // really had it.
    if (setToHaveFocus)
        setFocusToSlideElementAtIndex(index + 1);
    return duplicate;
}

void LocalQuestion::removeSlideElement(const TGXMLElement *slideElement)
{
    const qint32 index = indexOfSlideElement(slideElement);
    if (index != NoSlideIndex)
        removeSlideElementAtIndex(index);
}

void LocalQuestion::removeSlideElementAtIndex(int index)
{
    if (index < 0 || index >= numberOfSlides())
        return;
    // Read before the erase, which destroys the element. For the same reason the notification
    // carries the thumbnail ID and the former index, not a pointer.
    const QString thumbnailID = thumbnailIDAtIndex(index);
    m_slideElements.erase(m_slideElements.begin() + index);
    // Removing the focused slide leaves none in focus; the neighbour doesn't take over. With the
    // focus at index 3, removing slide 1 makes it 2, and removing slide 4 leaves it at 3.
    if (m_indexOfSlideElementInFocus == index)
        m_indexOfSlideElementInFocus = NoSlideIndex;
    else if (m_indexOfSlideElementInFocus != NoSlideIndex && m_indexOfSlideElementInFocus > index)
        --m_indexOfSlideElementInFocus;
    post(TGSlideElementsWereRemovedNotification, this,
        { { TGThumbnailIDsKey, QStringList { thumbnailID } },
            { TGIndexesKey, QVariant::fromValue(QList<int> { index }) } });
}

void LocalQuestion::moveSlideElementToIndex(const TGXMLElement *slideElement, int index)
{
    const qint32 from = indexOfSlideElement(slideElement);
    // Unlike an insertion, a move to an index outside the list is ignored, not clamped, and
    // nothing is posted.
    if (from == NoSlideIndex || index < 0 || index >= numberOfSlides())
        return;
    // Remembered by pointer because the move can shift indexes on either side. The element keeps
    // its address, so its new index is looked up afterwards; without a focused slide the lookup
    // gives NoSlideIndex.
    TGXMLElement *focused = slideElementWithFocus();
    std::unique_ptr<TGXMLElement> moving = std::move(m_slideElements[static_cast<size_t>(from)]);
    // The index given is the final position, counted after the slide has been taken out. Moving A
    // to 2 in A, B, C, D leaves B, C, D and then gives B, C, A, D.
    m_slideElements.erase(m_slideElements.begin() + from);
    TGXMLElement *moved = insertSlideElementAtIndex(std::move(moving), index);
    m_indexOfSlideElementInFocus = indexOfSlideElement(focused);
    post(TGSlideElementsWereMovedNotification, this,
        { { TGSlideElementsKey, QVariant::fromValue(QList<TGXMLElement *> { moved }) },
            { TGIndexesKey, QVariant::fromValue(QList<int> { index }) } });
}

void LocalQuestion::moveSlideElementWithThumbnailIDToIndex(const QString &thumbnailID, int index)
{
    // An unknown thumbnail ID gives a null slide, which moveSlideElementToIndex() ignores.
    moveSlideElementToIndex(slideElementForThumbnailID(thumbnailID), index);
}

void LocalQuestion::replaceSlideElementWithCorrespondingSlideElement(const TGXMLElement *slideElement)
{
    const QString thumbnailID = thumbnailIDForSlideElement(slideElement);
    // The slide to replace is found by thumbnail ID, so the given element may be an edited copy. A
    // null element has no ID and finds nothing, which ends the method before the element is
    // dereferenced.
    const qint32 index = indexOfSlideElement(slideElementForThumbnailID(thumbnailID));
    if (index == NoSlideIndex)
        return;
    // The old element is destroyed and its pointers with it. Position and focus index stay the
    // same, and no notification is posted.
    m_slideElements[static_cast<size_t>(index)] = slideElement->copy();
}

void LocalQuestion::setFocusToSlideElement(const TGXMLElement *slideElement)
{
    // Has to come before the index changes, because the notice names the slide that
    // slideElementWithFocus() still returns. An element that isn't in this question, or null,
    // leaves no slide in focus.
    notifyOfSlideElementWillLoseFocus();
    m_indexOfSlideElementInFocus = indexOfSlideElement(slideElement);
    notifyOfSlideElementSetToFocus();
}

void LocalQuestion::setFocusToSlideElementWithThumbnailID(const QString &thumbnailID)
{
    setFocusToSlideElement(slideElementForThumbnailID(thumbnailID));
}

void LocalQuestion::setFocusToSlideElementAtIndex(int index)
{
    notifyOfSlideElementWillLoseFocus();
    // The range is checked after the first notice, against the slides as they are then. An index
    // outside it clears the focus.
    m_indexOfSlideElementInFocus = (index < 0 || index >= numberOfSlides()) ? NoSlideIndex : index;
    notifyOfSlideElementSetToFocus();
}

void LocalQuestion::setFocusToPreviousSlideElement()
{
    // Widened to 64 bits so that the subtraction can't overflow, whatever value stands for no
    // slide. There is no wrapping: from index 0 the focus is cleared.
    const qint64 index = qint64(m_indexOfSlideElementInFocus) - 1;
    setFocusToSlideElementAtIndex(index < 0 || index >= numberOfSlides() ? -1 : static_cast<int>(index));
}

void LocalQuestion::setFocusToNextSlideElement()
{
    // Stepping on from the last slide clears the focus as well: with three slides, index 2 leads
    // to 3, which is out of range.
    const qint64 index = qint64(m_indexOfSlideElementInFocus) + 1;
    setFocusToSlideElementAtIndex(index >= numberOfSlides() ? -1 : static_cast<int>(index));
}

void LocalQuestion::notifyOfSlideElementSetToFocus()
{
    // Slide focus can change silently while the question is in the background; setFocus(true)
    // makes up for it by announcing the current slide. If no slide has the focus, the notification
    // carries a null pointer, so observers have to check for it.
    if (!m_questionIsInFocus)
        return;
    post(TGSlideElementSetToFocusNotification, this, { { TGSlideElementKey, elementValue(slideElementWithFocus()) } });
}

void LocalQuestion::notifyOfSlideElementWillLoseFocus()
{
    // Nothing is posted when no slide had the focus, so the pointer sent here is never null.
    TGXMLElement *focused = slideElementWithFocus();
    if (!m_questionIsInFocus || !focused)
        return;
    post(TGSlideElementWillLoseFocusNotification, this, { { TGSlideElementKey, elementValue(focused) } });
}

// Question elements of library activities, edited in their AXL documents, and the question
// pasteboard that carries them between activities.
#include "Quizbase/TGActivity.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Quizbase/TGQuizbaseLog.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGUtilities.h"
#include "Toolbelt/TGXMLElement.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QSet>

#include <algorithm>
#include <climits>

namespace {

// Reads and edits the Question elements below the Questions element of an activity's AXL document,
// and moves them between activities directly or over the clipboard. The editing methods load the
// document, change that element in memory and write the document back, so a change that stops
// before the write is lost. Reads hand out copies that the caller owns, because the loaded
// document ends with the call. Slides refer to their thumbnail images by ID, so a copy to another
// activity must gather the images under the old IDs before the slides get new ones. Question
// numbers are made unique after insertion, once old and new questions stand in one document.
const QString kQuestions = QStringLiteral("Questions");
const QString kQuestion = QStringLiteral("Question");
const QString kSlides = QStringLiteral("Slides");
const QString kSlide = QStringLiteral("Slide");
const QString kThumbnailID = QStringLiteral("ThumbnailID");
const QString kID = QStringLiteral("ID");
const QString kPasteboardRoot = QStringLiteral("QuestionPasteboard");
const QString kThumbnail = QStringLiteral("Thumbnail");

// Returns a pointer into the document, valid only while the document lives. With create set, a
// missing Questions element is added to the root, so null then means there is no root. Without it,
// null also means that there are no questions to read.
TGXMLElement *questionsElement(TGXMLDocument &document, bool create)
{
    TGXMLElement *root = document.rootElement();
    if (!root)
        return nullptr;
    TGXMLElement *questions = root->firstChildElementNamedRecursiveSearch(kQuestions, false);
    if (!questions && create)
        questions = root->createAndAddChildNamed(kQuestions);
    return questions;
}

// A missing, non-numeric or too large ID yields 0, since toUInt() returns 0 on failure. So 0
// stands for "no usable number", and resolveDuplicateQuestionNumbersInActivityDocument() replaces
// it.
quint32 questionID(const TGXMLElement &question)
{
    return question.stringValueOfAttributeForName(kID).trimmed().toUInt();
}

// Gives 0 for null or for no questions, so the first new question gets number 1.
quint32 largestQuestionID(const TGXMLElement *questions)
{
    quint32 largest = 0;
    if (questions) {
        for (const TGXMLElement *question : questions->childElementsNamedRecursiveSearch(kQuestion, false))
            largest = std::max(largest, questionID(*question));
    }
    return largest;
}

// The index among all children of the index-th Question (or past the last one).
int childIndexOfQuestionAt(const TGXMLElement &questions, int index)
{
    // Callers count questions, but insertChild() counts children of any name. With the children
    // Note, Question, Question, index 1 gives child index 2.
    const QList<TGXMLElement *> elements = questions.childElementsNamedRecursiveSearch(kQuestion, false);
    if (index >= 0 && index < elements.size())
        return questions.indexOfChild(elements[index]);
    // A negative index lands here as well, and so appends. copyQuestionsFromActivityToActivity()
    // relies on this when it passes INT_MAX.
    return questions.childCount();
}

// The last step of each edit; its result becomes the result of the editing method.
bool writeDocument(const TGXMLDocument &document)
{
    return TGActivityFileManager::updateActivityAXLDocumentInActivityDirectory(document, QString());
}

// Joins the two IDs into the path unchecked, so an activity ID must pass isSafeFileNameComponent()
// first, as replaceThumbnails() makes sure.
QString thumbnailFile(const QString &activityID, const QString &thumbnailID)
{
    return TGActivityFileManager::activitiesDirectory() + QLatin1Char('/') + activityID + QStringLiteral("/Thumbnails/")
        + thumbnailID + QStringLiteral(".png");
}

// Gives every slide a new thumbnail ID and writes the image (when there is one) under it.
void replaceThumbnails(
    const QList<TGXMLElement *> &slides, const QHash<QString, QImage> &images, const TGActivity &target)
{
    // The activity ID becomes a folder name in the path. If it is unfit for that, the slides keep
    // their old IDs and no file is written.
    const QString activityID = target.activityID();
    if (!Toolbelt::isSafeFileNameComponent(activityID))
        return;
    for (TGXMLElement *slide : slides) {
        TGXMLElement *element = slide->firstChildElementNamedRecursiveSearch(kThumbnailID, false);
        const QString oldID = element ? element->stringValue().trimmed() : QString();
        // The ID is new for each slide, not for each image: two slides that share old ID A end up
        // with two files, and a later change to one does not touch the other.
        const QString newID = TGUtilities::generatedUUID();
        // The lookup needs the old ID, so it comes before the element is overwritten below. An ID
        // with no entry gives a null image, and the slide then gets a new ID without a file.
        const QImage image = images.value(oldID);
        if (!image.isNull()) {
            const QString path = thumbnailFile(activityID, newID);
            QDir().mkpath(QFileInfo(path).absolutePath());
            // A failed write is only logged. The slide still takes the new ID, so the questions
            // themselves are not held up by a lost picture.
            if (!image.save(path, "PNG"))
                qCWarning(lcQuizbase) << "Could not write the thumbnail" << path;
        }
        if (!element)
            element = slide->createAndAddChildNamed(kThumbnailID);
        element->setStringValue(newID);
    }
}

// The result is keyed by the IDs the slides carry now, which is how replaceThumbnails() looks
// images up. Call it before those IDs are replaced.
QHash<QString, QImage> thumbnailsOfSlides(const QList<TGXMLElement *> &slides, const TGActivity &source)
{
    QHash<QString, QImage> images;
    for (const TGXMLElement *slide : slides) {
        const QString thumbnailID
            = slide->stringValueOfFirstChildElementNamedRecursiveSearch(kThumbnailID, false).trimmed();
        // The ID comes from the document and is used to find a file, so one that is unfit as a
        // file name is skipped, and its slide has no entry in the result.
        if (!Toolbelt::isSafeFileNameComponent(thumbnailID))
            continue;
        const QImage image = TGActivityFileManager::thumbnailImageForThumbnailIDForActivity(thumbnailID, source);
        if (!image.isNull())
            images.insert(thumbnailID, image);
    }
    return images;
}

// The questions and images of one clipboard read. The keys of the thumbnails match the ThumbnailID
// values in the slides of the questions as they were copied.
struct PasteboardContent
{
    std::vector<std::unique_ptr<TGXMLElement>> questions;
    QHash<QString, QImage> thumbnails;
};

// Parses the clipboard anew on each call and keeps nothing between calls. No clipboard, another
// format or an unreadable document all give empty content; only the last is logged, since foreign
// clipboard data is an ordinary case.
PasteboardContent readPasteboard()
{
    PasteboardContent content;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    if (!data || !data->hasFormat(TGActivityFileManager::questionPasteboardType()))
        return content;
    QString error;
    const std::unique_ptr<TGXMLDocument> document
        = TGXMLDocument::documentWithData(data->data(TGActivityFileManager::questionPasteboardType()), &error);
    if (!document || !document->rootElement() || document->rootElement()->name() != kPasteboardRoot) {
        qCWarning(lcQuizbase) << "The question pasteboard holds no questions" << error;
        return content;
    }
    for (const TGXMLElement *child : document->rootElement()->childElements()) {
        if (child->name() == kQuestion) {
            // Copied because the parsed document is destroyed when this function returns.
            content.questions.push_back(child->copy());
        } else if (child->name() == kThumbnail) {
            const QString thumbnailID = child->stringValueOfAttributeForName(kID);
            QImage image;
            // A thumbnail with an unfit ID or broken image data is dropped by itself; the
            // questions are still returned.
            if (Toolbelt::isSafeFileNameComponent(thumbnailID)
                && image.loadFromData(QByteArray::fromBase64(child->stringValue().toLatin1()), "PNG"))
                content.thumbnails.insert(thumbnailID, image);
        }
    }
    return content;
}

} // namespace

// An activity without a document or a Questions element gives an empty list, the same as one with
// no questions.
std::vector<std::unique_ptr<TGXMLElement>> TGActivityFileManager::questionElementsForActivity(
    const TGActivity &activity)
{
    std::vector<std::unique_ptr<TGXMLElement>> elements;
    const std::unique_ptr<TGXMLDocument> document = activityAXLDocumentForActivity(activity);
    if (const TGXMLElement *questions = document ? questionsElement(*document, false) : nullptr) {
        for (const TGXMLElement *question : questions->childElementsNamedRecursiveSearch(kQuestion, false))
            elements.push_back(question->copy());
    }
    return elements;
}

// Replaces the whole list, so an empty vector removes all questions. The elements are copied and
// stay with the caller, and their numbers are written as they are, without a check for duplicates.
bool TGActivityFileManager::updateQuestionElementsForActivity(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const TGActivity &activity)
{
    const std::unique_ptr<TGXMLDocument> document = activityAXLDocumentForActivity(activity);
    TGXMLElement *questions = document ? questionsElement(*document, true) : nullptr;
    if (!questions)
        return false;
    questions->removeAllChildren();
    for (const auto &question : questionElements)
        questions->appendChild(question->copy());
    return writeDocument(*document);
}

bool TGActivityFileManager::insertNewQuestionElementAtIndexForActivity(int index, const TGActivity &activity)
{
    const std::unique_ptr<TGXMLDocument> document = activityAXLDocumentForActivity(activity);
    TGXMLElement *questions = document ? questionsElement(*document, true) : nullptr;
    if (!questions)
        return false;
    auto question = std::make_unique<TGXMLElement>(kQuestion);
    // One above the largest number, so gaps are not filled: with 1, 2 and 5 present the new
    // question gets 6.
    question->setAttributeWithStringValue(kID, QString::number(largestQuestionID(questions) + 1));
    question->setAttributeWithStringValue(QStringLiteral("Type"), QStringLiteral("None"));
    question->setAttributeWithStringValue(QStringLiteral("ProductCode"), QStringLiteral("0"));
    question->setAttributeWithStringValue(QStringLiteral("Points"), QStringLiteral("0"));
    question->setAttributeWithStringValue(QStringLiteral("TimeLimit"), QStringLiteral("0"));
    // Each call returns the child it has just added, so this builds Slides, then one Slide inside
    // it, and keeps the Slide.
    TGXMLElement *slide = question->createAndAddChildNamed(kSlides)->createAndAddChildNamed(kSlide);
    slide->setAttributeWithStringValue(QStringLiteral("Type"), QStringLiteral("Information"));
    slide->createAndAddChildNamedWithStringValue(kThumbnailID, TGUtilities::generatedUUID());
    slide->createAndAddChildNamed(QStringLiteral("ScreenObjects"));
    questions->insertChild(std::move(question), childIndexOfQuestionAt(*questions, index));
    return writeDocument(*document);
}

// IDs that match no question are ignored and the call still succeeds. Questions that share a
// listed number are all removed, as the set is tested against each one.
bool TGActivityFileManager::deleteQuestionElementsWithQuestionIDsFromActivity(
    const QList<quint32> &questionIDs, const TGActivity &activity)
{
    const std::unique_ptr<TGXMLDocument> document = activityAXLDocumentForActivity(activity);
    TGXMLElement *questions = document ? questionsElement(*document, false) : nullptr;
    if (!questions)
        return false;
    const QSet<quint32> doomed(questionIDs.cbegin(), questionIDs.cend());
    for (TGXMLElement *question : questions->childElementsNamedRecursiveSearch(kQuestion, false)) {
        if (doomed.contains(questionID(*question)))
            questions->takeChild(question);
    }
    return writeDocument(*document);
}

// The result follows the order of the document, not of questionIDs, and may hold more elements
// than IDs if numbers repeat.
std::vector<std::unique_ptr<TGXMLElement>> TGActivityFileManager::questionElementsForIDsFromActivity(
    const QList<quint32> &questionIDs, const TGActivity &activity)
{
    const QSet<quint32> wanted(questionIDs.cbegin(), questionIDs.cend());
    std::vector<std::unique_ptr<TGXMLElement>> elements = questionElementsForActivity(activity);
    std::erase_if(elements, [&](const std::unique_ptr<TGXMLElement> &e) { return !wanted.contains(questionID(*e)); });
    return elements;
}

// Null when no question has the number; the first in document order when several do.
std::unique_ptr<TGXMLElement> TGActivityFileManager::questionElementWithIDFromActivity(
    quint32 questionID, const TGActivity &activity)
{
    std::vector<std::unique_ptr<TGXMLElement>> elements = questionElementsForIDsFromActivity({ questionID }, activity);
    return elements.empty() ? nullptr : std::move(elements.front());
}

// Takes ownership of the elements and places them as one block, in their given order, before the
// question now at index.
bool TGActivityFileManager::insertQuestionElementsAtIndexForActivity(
    std::vector<std::unique_ptr<TGXMLElement>> questionElements, int index, const TGActivity &activity)
{
    const std::unique_ptr<TGXMLDocument> document = activityAXLDocumentForActivity(activity);
    TGXMLElement *questions = document ? questionsElement(*document, true) : nullptr;
    if (!questions)
        return false;
    // The position is worked out once and then counted up. Asking again for each element would put
    // each before the previous one's follower only by chance, as the inserted elements shift the
    // count.
    int at = childIndexOfQuestionAt(*questions, index);
    for (auto &question : questionElements)
        questions->insertChild(std::move(question), at++);
    // Numbers are settled only now, with old and new questions side by side. The first holder in
    // document order keeps its number, so a block inserted ahead of a question with the same
    // number causes that later question to be renumbered.
    resolveDuplicateQuestionNumbersInActivityDocument(*document);
    return writeDocument(*document);
}

bool TGActivityFileManager::copyQuestionsFromActivityToActivity(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const TGActivity &source,
    const TGActivity &target)
{
    // Works on copies because the thumbnail IDs are rewritten and the insertion takes ownership;
    // the caller's elements stay unchanged.
    std::vector<std::unique_ptr<TGXMLElement>> copies;
    for (const auto &question : questionElements)
        copies.push_back(question->copy());
    const QList<TGXMLElement *> slides = slideElementsFromQuestionElements(copies);
    // The images are loaded from the source as an argument, so before replaceThumbnails() changes
    // the IDs. The slide pointers lead into copies, so this must also come before copies is moved
    // away.
    replaceThumbnails(slides, thumbnailsOfSlides(slides, source), target);
    return insertQuestionElementsAtIndexForActivity(std::move(copies), INT_MAX, target);
}

// Returns whether a number changed, not whether it succeeded, and leaves writing to the caller.
// With the numbers 1, 2, 2, 0 the first two stay, the second 2 becomes 3 and the 0 becomes 4.
bool TGActivityFileManager::resolveDuplicateQuestionNumbersInActivityDocument(TGXMLDocument &document)
{
    TGXMLElement *questions = questionsElement(document, false);
    if (!questions)
        return false;
    // Starting above the largest number in the whole list keeps a new number from clashing with a
    // question further down that has not been visited yet.
    quint32 next = largestQuestionID(questions);
    QSet<quint32> seen;
    bool changed = false;
    for (TGXMLElement *question : questions->childElementsNamedRecursiveSearch(kQuestion, false)) {
        const quint32 identifier = questionID(*question);
        if (!seen.contains(identifier) && identifier != 0) {
            seen.insert(identifier);
            continue;
        }
        // One more increment would wrap to 0, the value for "no number". Changes made up to here
        // still count in the result.
        if (next == 0xFFFFFFFFu) {
            qCWarning(lcQuizbase) << "No question numbers are left in the activity";
            break;
        }
        question->setAttributeWithStringValue(kID, QString::number(++next));
        seen.insert(next);
        changed = true;
    }
    return changed;
}

bool TGActivityFileManager::resolveDuplicateQuestionNumbersInActivity(const TGActivity &activity)
{
    const std::unique_ptr<TGXMLDocument> document = activityAXLDocumentForActivity(activity);
    if (!document)
        return false;
    // Writes only if a number changed; a document that needed no change counts as success.
    return !resolveDuplicateQuestionNumbersInActivityDocument(*document) || writeDocument(*document);
}

// The pointers belong to the question elements and last only as long as these do. Changes made
// through them, such as new thumbnail IDs, change the questions. Questions without a Slides
// element add nothing.
QList<TGXMLElement *> TGActivityFileManager::slideElementsFromQuestionElements(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements)
{
    QList<TGXMLElement *> slides;
    for (const auto &question : questionElements) {
        if (const TGXMLElement *container = question->firstChildElementNamedRecursiveSearch(kSlides, false))
            slides << container->childElementsNamedRecursiveSearch(kSlide, false);
    }
    return slides;
}

QString TGActivityFileManager::questionPasteboardType()
{
    return QStringLiteral("application/x-tanager-questions+xml");
}

bool TGActivityFileManager::setQuestionPasteboardWithQuestionElementsFromActivity(
    const std::vector<std::unique_ptr<TGXMLElement>> &questionElements, const TGActivity &activity)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || questionElements.empty())
        return false;
    auto root = std::make_unique<TGXMLElement>(kPasteboardRoot);
    root->setAttributeWithStringValue(QStringLiteral("ActivityID"), activity.activityID());
    for (const auto &question : questionElements)
        root->appendChild(question->copy());
    // The thumbnails travel along: the target activity's folder has none of them.
    const QHash<QString, QImage> images
        = thumbnailsOfSlides(slideElementsFromQuestionElements(questionElements), activity);
    // XML text cannot hold raw PNG bytes, so each image goes in as base64 under its old ID;
    // readPasteboard() reverses this.
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        it.value().save(&buffer, "PNG");
        TGXMLElement *thumbnail = root->createAndAddChildNamed(kThumbnail);
        thumbnail->setAttributeWithStringValue(kID, it.key());
        thumbnail->setStringValue(QString::fromLatin1(png.toBase64()));
    }
    auto *data = new QMimeData;
    data->setData(questionPasteboardType(), TGXMLDocument(std::move(root)).XMLData());
    // The clipboard takes ownership of data, so it must not be deleted here.
    clipboard->setMimeData(data);
    return true;
}

// The questions come with the numbers and thumbnail IDs they had when copied. Give their slides
// new thumbnails before inserting them, as the insertion writes the document.
std::vector<std::unique_ptr<TGXMLElement>> TGActivityFileManager::questionElementsOnQuestionPasteboard()
{
    return readPasteboard().questions;
}

// Reads the images from the pasteboard again, so call it while the pasteboard still holds these
// questions and their slides still have the copied IDs. It changes only the given elements and
// writes image files; storing the questions is left to the caller.
void TGActivityFileManager::duplicateAndReplaceThumbnailsForPastedSlideElementsOfActivity(
    const QList<TGXMLElement *> &slideElements, const TGActivity &activity)
{
    replaceThumbnails(slideElements, readPasteboard().thumbnails, activity);
}

void TGActivityFileManager::deleteQuestionPasteboard()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // Clears only content of the question type, so text or pictures copied since then stay on the
    // clipboard.
    if (data && data->hasFormat(questionPasteboardType()))
        clipboard->clear();
}

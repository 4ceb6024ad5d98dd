// The clipboard's screen objects, and the editor's copy, cut and paste.

#include "Draftboard/canvas/CanvasClipboard.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Draftboard/canvas/SlideEditor.h"
#include "Draftboard/document/SlideController.h"
#include "Platform/TGUndoManager.h"
#include "Slidework/media/TGMedia.h"
#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/slide/TGSlide.h"
#include "Slidework/text/TGText.h"
#include "Slidework/text/TGTextView.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace CanvasClipboard {

namespace {

// A picture larger than a few slides is not useful to another application and costs memory.
constexpr int MaximumImageSide = 4800;

// An object that is not media passes at once, as does media with an empty name list, because
// all_of is true for an empty range. One failing name rejects the whole object.
bool namesOnlySafeFiles(const TGScreenObject &object)
{
    const auto *media = dynamic_cast<const TGMedia *>(&object);
    if (!media)
        return true;
    const QStringList fileNames = media->mediaFileNames();
    return std::all_of(fileNames.cbegin(), fileNames.cend(), Toolbelt::isSafeFileNameComponent);
}

} // namespace

// An object that returns no pasteboard element is skipped, so the XML can hold fewer children than
// the list. An empty list gives the root element without children.
QString screenObjectsXMLForObjects(const QList<TGScreenObject *> &objects)
{
    TGXMLElement root(ScreenObjectsElementName);
    for (const TGScreenObject *object : objects) {
        std::unique_ptr<TGXMLElement> element = object->pasteboardXMLElement();
        if (!element)
            continue;
        element->setAttributeWithStringValue(ScreenObjectIDAttribute, QString::number(object->screenObjectID()));
        root.appendChild(std::move(element));
    }
    return root.XMLString();
}

// Joins the dirty rectangles, or the frame of an object whose dirty rectangle is empty, and paints
// the objects in list order, so a later one covers an earlier one.
QImage imageOfObjects(const QList<TGScreenObject *> &objects)
{
    QRectF area;
    for (const TGScreenObject *object : objects)
        area = area.united(object->dirtyRect().isEmpty() ? object->frame() : object->dirtyRect());
    // Rounds outwards so that no partly covered pixel is cut off: a span from 10.4 to 20.2 becomes
    // 10 to 21, which is 11 pixels wide.
    const QRect pixels = area.toAlignedRect();
    // The limit is inclusive: a side of 4800 is drawn, 4801 gives a null image.
    // mimeDataForObjects() then puts just the XML on the clipboard.
    if (pixels.isEmpty() || pixels.width() > MaximumImageSide || pixels.height() > MaximumImageSide)
        return {};
    QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The objects draw in slide coordinates, so the joint area's corner is moved to the image's
    // origin. With an area starting at (200, 100), an object at (230, 110) lands at pixel (30,
    // 10).
    painter.translate(-pixels.topLeft());
    for (TGScreenObject *object : objects)
        object->drawWithControlKnobs(&painter, false);
    painter.end();
    return image;
}

std::unique_ptr<QMimeData> mimeDataForObjects(const QList<TGScreenObject *> &objects)
{
    auto mimeData = std::make_unique<QMimeData>();
    mimeData->setData(ScreenObjectsMimeType, screenObjectsXMLForObjects(objects).toUtf8());
    const QImage image = imageOfObjects(objects);
    // The picture is optional: without one, or if PNG encoding fails, the XML still goes out, and
    // a paste in the editor reads nothing else.
    if (!image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (image.save(&buffer, "PNG"))
            mimeData->setData(QStringLiteral("image/png"), png);
    }
    return mimeData;
}

bool holdsScreenObjects(const QMimeData *mimeData)
{
    return mimeData && mimeData->hasFormat(ScreenObjectsMimeType);
}

std::vector<std::unique_ptr<TGScreenObject>> screenObjectsForXML(const QString &xml)
{
    std::vector<std::unique_ptr<TGScreenObject>> objects;
    QString error;
    const std::unique_ptr<TGXMLElement> root = TGXMLElement::elementWithXMLString(xml, &error);
    if (!root) {
        qCWarning(lcDraftboard) << "The clipboard's screen objects do not parse:" << error;
        return objects;
    }
    for (const TGXMLElement *child : root->childElementsNamedRecursiveSearch(QStringLiteral("ScreenObject"), false)) {
        std::unique_ptr<TGScreenObject> object = TGSlide::screenObjectForElement(*child);
        if (!object)
            continue;
        // The check asks the finished object which files it names, so it covers the names as the
        // object itself understood them. It runs before the object can reach a slide.
        if (!namesOnlySafeFiles(*object)) {
            qCWarning(lcDraftboard) << "Left out a pasted media object naming an unsafe file.";
            continue;
        }
        // toULongLong() clears the flag for a missing, malformed or overflowing number: "12" gives
        // ID 12, while "12a" gives 0.
        bool valid = false;
        const quint64 screenObjectID
            = child->stringValueOfAttributeForName(ScreenObjectIDAttribute).toULongLong(&valid);
        object->setScreenObjectID(valid ? screenObjectID : 0);
        objects.push_back(std::move(object));
    }
    return objects;
}

// A null pointer or data without our format gives an empty list, so callers can pass on what the
// clipboard returns unchecked.
std::vector<std::unique_ptr<TGScreenObject>> screenObjectsFromMimeData(const QMimeData *mimeData)
{
    if (!holdsScreenObjects(mimeData))
        return {};
    return screenObjectsForXML(QString::fromUtf8(mimeData->data(ScreenObjectsMimeType)));
}

} // namespace CanvasClipboard

// The editor's clipboard commands.

namespace {

TGTextView *textViewOfTextObjectInEditingMode(const TGSlide *slide)
{
    const TGText *text = slide ? slide->textObjectInEditMode() : nullptr;
    return text ? text->textView() : nullptr;
}

} // namespace

// Text being edited takes precedence over selected objects, here and in cut() and paste(). With
// nothing selected the clipboard keeps its earlier contents.
void SlideEditor::copy()
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    if (TGTextView *textView = ::textViewOfTextObjectInEditingMode(slide)) {
        textView->copy();
        return;
    }
    const QList<TGScreenObject *> selected = slide->selectedObjects();
    if (selected.isEmpty())
        return;
    // The clipboard takes ownership of the data, hence release(): keeping the unique_ptr would
    // delete it twice.
    QGuiApplication::clipboard()->setMimeData(CanvasClipboard::mimeDataForObjects(selected).release());
}

void SlideEditor::cut()
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    if (TGTextView *textView = ::textViewOfTextObjectInEditingMode(slide)) {
        textView->cut();
        return;
    }
    // Nothing selected: no deletion, and the name of an earlier entry stays as it is.
    if (slide->selectedObjects().isEmpty())
        return;
    // Copying must come first, because it reads the selection that the next call deletes. The undo
    // name is set last so that the finished step reads "Cut".
    copy();
    deleteSelectedScreenObjects();
    m_undoManager->setActionName(QStringLiteral("Cut"));
}

// Objects are rebuilt from the clipboard's XML and handed over in one call, so a paste of several
// objects is one insertion named "Paste". MediaUse::Retain is passed because the pasted media
// refer to files that are stored already.
void SlideEditor::paste()
{
    TGSlide *slide = clientSlide();
    if (!slide)
        return;
    if (TGTextView *textView = ::textViewOfTextObjectInEditingMode(slide)) {
        textView->paste();
        return;
    }
    std::vector<std::unique_ptr<TGScreenObject>> objects
        = CanvasClipboard::screenObjectsFromMimeData(QGuiApplication::clipboard()->mimeData());
    // The flag is cleared while the objects are still owned here; after the move below this list
    // no longer gives access to them.
    for (std::unique_ptr<TGScreenObject> &object : objects)
        object->setStyleCompatibleAttributesHaveBeenModified(false);
    // Nothing to add is no edit: no entry, and the slide is not marked modified.
    if (!objects.empty())
        insertScreenObjects(std::move(objects), QStringLiteral("Paste"), MediaUse::Retain);
    // The refresh and the recording also run when the clipboard gave no objects.
    if (SlideController *controller = SlideController::existingInstance()) {
        controller->updateContentView();
        updateThumbnailInFocus();
    }
    scheduleRecording(Recording::Always);
    m_thumbnailNeedsUpdate = true;
}

// Looks at the format alone, without parsing, so a true answer can still be followed by a paste
// that yields no objects.
bool SlideEditor::canPaste() const
{
    return CanvasClipboard::holdsScreenObjects(QGuiApplication::clipboard()->mimeData());
}

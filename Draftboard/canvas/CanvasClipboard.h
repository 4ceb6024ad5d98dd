#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QMimeData;
class TGScreenObject;

// The clipboard form of screen objects: one screenObjects element holding each object's
// ScreenObject element in order, as XML text under a type of our own, with a PNG picture of the
// objects beside it for other applications. Each element also carries the object's ID, so that
// objects cut and pasted again come back as themselves; a paste takes it only where the slide
// does not hold that ID already.
namespace CanvasClipboard {

// The type's name in the editor's documents and menus, and the MIME format that stores it.
inline const QString TGScreenObjectPBoardType = QStringLiteral("TGScreenObjectPBoardType");
inline const QString ScreenObjectsMimeType = QStringLiteral("application/x-tanager-screen-objects");
inline const QString ScreenObjectsElementName = QStringLiteral("screenObjects");
inline const QString ScreenObjectIDAttribute = QStringLiteral("ScreenObjectID");

// The screenObjects element's XML text for the objects.
QString screenObjectsXMLForObjects(const QList<TGScreenObject *> &objects);
// The objects drawn without handles on a transparent image of their joint frame; null for none.
QImage imageOfObjects(const QList<TGScreenObject *> &objects);
// The clipboard contents for the objects: the XML and the picture as PNG.
std::unique_ptr<QMimeData> mimeDataForObjects(const QList<TGScreenObject *> &objects);

bool holdsScreenObjects(const QMimeData *mimeData);
// The objects of a screenObjects element's text, in order. The text is outside input: what does
// not parse gives nothing; a child of a kind that gives no object, and a media object naming a
// file that is not a single safe file-name component, are left out (and logged). Each object
// keeps the ID the text carried (0 when it carried none or a malformed one).
std::vector<std::unique_ptr<TGScreenObject>> screenObjectsForXML(const QString &xml);
std::vector<std::unique_ptr<TGScreenObject>> screenObjectsFromMimeData(const QMimeData *mimeData);

} // namespace CanvasClipboard

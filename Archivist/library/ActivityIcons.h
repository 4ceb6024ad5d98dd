#pragma once

#include <QIcon>

class TGActivityNode;

// The icons of library entries, drawn once in code: a folder, an activity (a slide), an answer
// key (a marked sheet) and a document (a page with its file type).
namespace ActivityIcons {

QIcon iconForNode(const TGActivityNode &node, bool expanded);
QIcon folderIcon(bool open);
QIcon activityIcon();
QIcon answerKeyIcon();
QIcon documentIcon(const QString &extension);

} // namespace ActivityIcons

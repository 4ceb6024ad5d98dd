#pragma once

#include <QIcon>

class TGActivityNode;
enum class ActivitySplitTag : int;

// The icons of library entries, drawn once in code: a folder, an activity (a slide), an answer
// key (a marked sheet) and a document (the desktop's icon for its file type, else a page with the
// type written on it); and the panes' split controls.
namespace ActivityIcons {

QIcon iconForNode(const TGActivityNode &node, bool expanded);
QIcon folderIcon(bool open);
QIcon activityIcon();
QIcon answerKeyIcon();
QIcon documentIcon(const QString &extension);
// The panes' split controls: two panes stacked, two side by side, a close mark.
QIcon splitControlIcon(ActivitySplitTag tag);

} // namespace ActivityIcons

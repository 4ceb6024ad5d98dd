#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class SlideEditor;
class TGTemplate;
class TGTemplateObject;

// What the editor puts on the client slide from dialogs and panels: media chosen in the open
// dialog, slide templates, graphic-template placeholders, links, and the start of an equation.
// Every change of the slide goes through the editor's edit methods, so each insertion has its
// undo entry naming the objects by ID.
class CanvasInsertion
{
public:
    explicit CanvasInsertion(SlideEditor &editor);

    // The media open dialog; a placeholder as sender is filled instead of adding an object.
    // The dialog never offers dynamic-object files.
    void openMedia(TGTemplateObject *placeholder = nullptr);
    // The picture or movie chosen is stored in the media library and added: a picture larger
    // than the canvas is scaled down to fit it, a smaller one and every movie are centred.
    void openMediaWithSenderFileTypesInitialDirectory(
        TGTemplateObject *placeholder, const QStringList &fileTypes, const QString &initialDirectory);
    // The types the media tool offers: the library's, without "TDO" and "tdo".
    static QStringList mediaToolFileTypes();
    // The dialog's title for those types.
    static QString openDialogTitleForFileTypes(const QStringList &fileTypes);

    // The template's objects join the slide's with fresh IDs, as one "Slide Template" entry.
    QList<quint64> applyTemplate(const TGTemplate &slideTemplate);
    // A new placeholder, as "Graphic Template". Its ID.
    quint64 addGraphicTemplate();
    // What a placeholder's buttons ask: a picture or movie, or an equation.
    enum class PlaceholderChoice { Media = 0, Equation = 1 };
    void setScreenObjectForGraphicTemplateWithControlChoice(TGTemplateObject *placeholder, int controlChoice);
    // "Convert To Template": each selected picture or movie becomes a placeholder of its frame
    // and ID; other objects stay as they are.
    void makeSelectedScreenObjectsIntoGraphicTemplates();

    // The link dialog's result put on the object under the right-click point, on the text being
    // edited (its selection, or the whole text when nothing is selected), or as a link icon.
    void showLinkDialog();
    void removeLink();

    // Insert or edit an equation in the equation application; a placeholder is replaced by the
    // new equation.
    void openFormulary(TGTemplateObject *placeholder = nullptr);

private:
    // Gives a placeholder on the slide its buttons' answer.
    void connectPlaceholder(TGTemplateObject *placeholder);
    void refreshAfterInsertion();

    SlideEditor &m_editor;
};

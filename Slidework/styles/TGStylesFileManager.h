#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TGStyle;
class TGXMLDocument;
class TGXMLElement;

// The Styles folder of the support directory: one style document per style, named by the
// style's identifier with the extension "style", plus the version file of the installed default
// styles. Every operation is a class operation and reads the folder anew.
//
// Style documents are stored in the layout older versions of the suite wrote on Windows (the
// Windows layout: the content area and the background filter stand inside Background); in memory
// a style record turns a document into the local layout (Content and Background side by side at
// the root, as a slide writes them). The two conversions rewrite a document in place.
//
// File names given to these operations come from documents (style identifiers): a name that is
// not one safe file-name component is refused and never becomes a path.
class TGStylesFileManager
{
public:
    // The "Styles" folder, created (with the user's umask) whenever it is asked for.
    static QString stylesDirectory();
    static QString currentStyleVersionPath();
    // The version file's integer; 0 when there is none.
    static int currentStyleVersionNumber();

    // Whether a style file of that name exists: the name's extension (whatever it is) is
    // replaced by "style" and compared with the folder's style files without regard to case.
    static bool styleExists(const QString &fileName);
    // The folder's files whose extension is "style" (any case), by name; names or full paths.
    static QStringList newStyleFilesWithFullPaths(bool fullPaths);
    static QStringList styleFilesWithFullPaths(bool fullPaths);
    // The folder joined with the name, its extension replaced by "style"; null for a name that
    // is not a safe file-name component.
    static QString pathForFileName(const QString &fileName);

    // The style document of a file: nullptr, with the reason in *error, when the file is missing,
    // is not XML or its root is not a Style element.
    static std::unique_ptr<TGXMLDocument> newStyleDocumentAtPath(const QString &path, QString *error = nullptr);
    static std::shared_ptr<TGXMLDocument> styleDocumentAtPath(const QString &path, QString *error = nullptr);
    static std::unique_ptr<TGXMLDocument> newStyleDocumentForFileName(
        const QString &fileName, QString *error = nullptr);
    static std::shared_ptr<TGXMLDocument> styleDocumentForFileName(const QString &fileName, QString *error = nullptr);
    // The style's own document (named by its identifier).
    static std::shared_ptr<TGXMLDocument> styleDocumentForStyle(const TGStyle *style, QString *error = nullptr);

    // Media file names ("<Reference>.<FileExtension>") of every Image element at any depth under
    // the root, then of every Movie element. Elements without a reference, and names that are not
    // one safe file-name component, are left out (with a warning).
    static QStringList mediaFileNamesForStyleDocument(const TGXMLDocument *document);
    static QStringList mediaFileNamesFromMediaElements(const QList<TGXMLElement *> &mediaElements);

    // The two layouts, rewritten in place; nothing for a document without a root.
    static void convertWindowsStyleDocumentToLocalFormat(TGXMLDocument *document);
    static void convertStyleDocumentToWindowsFormat(TGXMLDocument *document);

private:
    TGStylesFileManager() = delete;
};

#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class TGTemplate;
class TGXMLDocument;

// The Templates folder of the support directory: one template document per template, named by
// its ID with the extension "lyt", a JPEG thumbnail per template in "Thumbnails", and the version
// file of the installed default templates. Template packages ("tgt" zip archives) hold a
// "Templates" folder (documents, with their thumbnails in "Templates/Thumbnails") and a "Media"
// folder with the media files the templates use. Every operation but the copy-error handler is a
// class operation; the folder is read anew on every call.
//
// Template IDs and media names come from documents and packages: a name that is not one safe
// file-name component never becomes a path, and packages unpack only inside their work folder.
class TGTemplateFileManager
{
public:
    // The one instance; it holds nothing and serves as the error handler of file copies.
    static TGTemplateFileManager &sharedInstance();

    // Created (with the user's umask) whenever they are asked for.
    static QString templatesDirectory();
    static QString thumbnailsDirectory();
    static QString currentTemplateVersionPath();
    // The version file's integer; 0 when there is none.
    static int currentTemplateVersionNumber();

    // The name's extension replaced by "lyt", compared with the folder's template files without
    // regard to case.
    static bool templateExists(const QString &fileName);
    // The folder's files whose extension is "lyt" (any case), by name; names or full paths.
    static QStringList templateFilesWithFullPaths(bool fullPaths);
    // The folder joined with the name, its extension replaced by "lyt"; null for a name that is
    // not a safe file-name component.
    static QString templatePathForFileName(const QString &fileName);

    // The template document of the named file: nullptr, with the reason in *error, when it is
    // missing, not XML or not a Template document.
    static std::unique_ptr<TGXMLDocument> newTemplateDocumentForFileName(
        const QString &fileName, QString *error = nullptr);
    static std::shared_ptr<TGXMLDocument> templateDocumentForFileName(
        const QString &fileName, QString *error = nullptr);
    // The template of the named file: identifier the root's ID, title its Name, thumbnail the
    // one stored for the ID. A file that cannot be read gives a template without identifier or
    // title (logged).
    static std::shared_ptr<TGTemplate> templateForFileName(const QString &fileName);
    // One template per template file, by file name.
    static QList<std::shared_ptr<TGTemplate>> templates();

    // The thumbnails folder joined with the name, its extension replaced by "jpg"; null for an
    // unsafe name.
    static QString thumbnailImagePathForFileName(const QString &fileName);
    // The stored thumbnail, upright; null when there is none.
    static QImage thumbnailImageForFileName(const QString &fileName);

    // Writes the document (pretty-printed, atomically, with the user's umask) as the file of its
    // root's ID. False for nullptr, a missing or unsafe ID, or a failed write.
    static bool saveTemplateDocument(const TGXMLDocument *document);
    // The same, then the image as JPEG (compression factor 0.5) as the ID's thumbnail; a null
    // image writes no thumbnail. False when either write fails.
    static bool saveTemplateDocumentWithThumbnailImage(const TGXMLDocument *document, const QImage &thumbnailImage);
    // Saves the template's stored document again.
    static bool saveTemplate(const TGTemplate *templateObject);
    // Removes the template file and its thumbnail; true when no template file of the name is left.
    static bool deleteTemplateWithFileName(const QString &fileName);
    static bool deleteTemplate(const TGTemplate *templateObject);

    // Unpacks every "tgt" package among the paths (other paths are skipped) and adds its
    // templates (replacing those of the same name), thumbnails and media (counted for each
    // template's ID). A package that cannot be unpacked, or a template document in it that
    // cannot be read, is logged and skipped; installed files are never replaced by it. False
    // when anything was skipped that way.
    static bool importTemplatePackagesAtPaths(const QStringList &paths);
    // Writes a package of the templates with their thumbnails and media to the path. False when
    // the archive could not be written.
    static bool exportTemplatesToPath(const QList<std::shared_ptr<TGTemplate>> &templates, const QString &path);
    // Called at start-up with the suite's support files: imports the "tgt" packages of its
    // "Templates" folder (the folder itself, or the first one found below it) when the version
    // file there is higher than the installed one, then installs that version file. True when
    // packages were imported.
    static bool importDefaultTemplatePackageIfNeededFromDirectory(const QString &directory);

    // Logs a failed copy (errorInformation holds "Path", "ToPath" and "Error") and answers true,
    // so that a copy of several files goes on with the next.
    bool fileManagerShouldProceedAfterError(const QVariantMap &errorInformation);

private:
    TGTemplateFileManager() = default;
};

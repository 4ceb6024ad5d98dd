#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class StyleListModel;
class TGStyle;
class TGXMLDocument;

// Whether a list refresh also gives its styles their thumbnails.
enum class StyleThumbnails { Without, With };

// The editor's file side of the style library: the style files of the Styles folder as style
// lists, saving, renaming and deleting styles, one JPEG thumbnail per style, style packages
// ("tgs") and the default package that ships with the suite. Everything is a class operation on
// the main thread; the one instance only carries the thumbnail refresh between its turns.
//
// A package is outside input: it is unpacked only by the checked unzip (an archive with an entry
// that would land outside its work folder is refused whole), and style identifiers and media
// names become paths only as single safe file-name components.
class StylesImportExportManager : public QObject
{
    Q_OBJECT

public:
    // The position answered when a style is not listed.
    static constexpr int NotFound = 2147483647;
    // Thumbnails are looked up and rendered this many styles per main-thread turn.
    static constexpr int ThumbnailGroupSize = 20;

    static StylesImportExportManager &sharedInstance();

    // Lists the style files (unreadable ones are logged and left out) into the model, sorted by
    // title; with thumbnails, they arrive through applyThumbnailImagesToStyles().
    static void refreshStylesForArrayControllerUpdateThumbnailImage(
        StyleListModel *arrayController, StyleThumbnails thumbnails);
    static QList<std::shared_ptr<TGStyle>> stylesFromStyleFiles();
    static int indexOfStyleInArrayControllerMatchingStyle(const StyleListModel *arrayController, const TGStyle *style);

    // Writes the document as the style file of its root's ID. False for nullptr, an unsafe or
    // missing ID, or a failed write.
    static bool saveStyleDocument(const TGXMLDocument *document);
    // The new name goes into the record and into the style's file.
    static bool renameStyleTo(TGStyle *style, const QString &name);
    // Removes the style's file, its thumbnail and its media references.
    static void deleteStyle(const TGStyle *style);

    static QString stylesThumbnailDirectory();
    static QString styleThumbnailPathForStyle(const TGStyle *style);
    // The stored thumbnail; null when there is none.
    static QImage newStyleThumbnailImageForStyle(const TGStyle *style);
    static QImage styleThumbnailImageForStyle(const TGStyle *style);
    // Renders each style's thumbnail from its file (one look serves the whole call) and saves it.
    static void createThumbnailImagesForStyles(const QList<std::shared_ptr<TGStyle>> &styles);
    static void createThumbnailImageForStyle(const std::shared_ptr<TGStyle> &style);
    static bool saveThumbnailForStyle(const TGStyle *style);
    // Gives each style its stored thumbnail and renders the missing ones, a group per turn of the
    // event loop; the progress dialog ("Styles") opens only when something must be rendered. The
    // refresh ends with finishImportIfInProgress().
    static void applyThumbnailImagesToStyles(const QList<std::shared_ptr<TGStyle>> &styles);
    static void applyThumbnailImageToStyle(const std::shared_ptr<TGStyle> &style);

    // The steps of a thumbnail refresh, each run on the main thread.
    void applyThumbnailImagesToStylesOnWorkerThread(const QList<std::shared_ptr<TGStyle>> &styles);
    void applyThumbnailImagesToNextGroupOfStyles(const QList<std::shared_ptr<TGStyle>> &group);
    void finishImportIfInProgress();
    // How many thumbnail refreshes have not run their last group yet.
    int thumbnailRefreshesInProgress() const { return m_refreshesInProgress; }

    // Installs the styles, media and categories of every "tgs" package among the paths. False
    // when any package was refused or could not be read.
    static bool importStylePackagesAtPaths(const QStringList &paths);
    static bool importStylePackageAtPath(const QString &path);
    // A package of the styles, with the style browser's categories and the styles' media.
    static bool exportStylesToPath(const QList<std::shared_ptr<TGStyle>> &styles, const QString &path);
    // Installs the "tgs" packages of the folder's "Styles" (the folder itself, or the first one
    // below it) when its version is higher than the installed one (compared as unsigned 32-bit
    // numbers), then that version file. True when packages were installed.
    static bool importDefaultStylePackageIfNeededFromDirectory(const QString &directory);

Q_SIGNALS:
    // A thumbnail refresh has run its last group.
    void thumbnailRefreshFinished();

private:
    StylesImportExportManager() = default;
    void runThumbnailGroup(const std::shared_ptr<const QList<QList<std::shared_ptr<TGStyle>>>> &groups, int group);

    int m_refreshesInProgress = 0;
};

#pragma once

#include "Slidework/objects/TGScreenObject.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// The base of the screen objects that show a file of the media library: the file's reference
// (the media library names files by the MD5 digest of their bytes) and its extension, resolved to
// a path in the media folder.
class TGMedia : public TGScreenObject
{
public:
    TGMedia();
    ~TGMedia() override;

    // The media files this object shows; none for the base.
    virtual QStringList mediaFileNames() const;

    QString fileReference() const { return m_fileReference; }
    // Keeps the last path component without its extension, so a stored file's path serves as
    // well as its reference; a null string clears the reference, "" stays "".
    void setFileReference(const QString &fileReference);
    QString pathExtension() const { return m_pathExtension; }
    void setPathExtension(const QString &pathExtension) { m_pathExtension = pathExtension; }

    // reference + "." + extension (the reference alone without an extension); null without a
    // reference.
    QString fileName() const;
    // The file's path in the media folder; null without a usable file name.
    QString filePath() const;
    QUrl fileURL() const;

    // Media objects write their own elements complete.
    bool slideAppendsStyleModified() const override { return false; }

protected:
    // References and extensions that a document names are outside input: a reference that is
    // blank (an inline picture) or a safe file-name component, and an extension that is empty or
    // a safe component, are accepted; anything else is logged and answered false.
    static bool isAcceptableDocumentReference(const QString &reference);
    static bool isAcceptableDocumentPathExtension(const QString &pathExtension);
    // Whether live views and windows can be made here: only in a widget application, on its
    // thread (documents are also read by tools and thumbnail workers).
    static bool canCreateWidgets();

private:
    QString m_fileReference;
    QString m_pathExtension;
};

#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The one gate through which a link from a document is opened with the desktop. Documents come
// from anywhere, so only web and mail addresses and files the media library holds are opened;
// nothing else (no programs, no files elsewhere on the disk, no other schemes) is started from a
// slide. Everyone who opens a link that a document carries goes through openLinkURL().
class TGLinkOpener
{
public:
    // http and https addresses with a host, mailto addresses, and file URLs of an existing regular
    // file directly in the media folder (symbolic links resolved) whose extension is a document
    // or media file type. When refused, *reason says why.
    static bool isOpenableLinkURL(const QUrl &url, QString *reason = nullptr);

    // Opens the URL with the desktop when isOpenableLinkURL() allows it; a refusal is logged.
    // False when refused or when the desktop could not open it.
    static bool openLinkURL(const QUrl &url);

    // The URL as the log may show it (no password).
    static QString loggableURLString(const QUrl &url);

    // Tests: what opening does instead of asking the desktop (an empty function restores it).
    using URLOpener = std::function<bool(const QUrl &)>;
    static void setURLOpener(const URLOpener &opener);
};

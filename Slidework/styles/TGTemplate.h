#pragma once

#include "Toolbelt/TGThumbnail.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TGXMLDocument;
class TGXMLElement;

// A saved slide layout as the template library shows it: identifier (the template's ID, also
// its file name in the Templates folder), title and thumbnail. Everything else is read from the
// template's document on disk, afresh on every call (TGTemplateFileManager).
class TGTemplate : public TGThumbnail
{
public:
    using TGThumbnail::TGThumbnail;

    // A new document: root Template with a new ID (no Name), QuestionTypes with the one Type
    // "All", Categories with the one Category "All".
    static std::shared_ptr<TGXMLDocument> defaultTemplateDocument();

    // The stored document; nullptr when it cannot be read.
    std::shared_ptr<TGXMLDocument> templateDocument() const;
    // The Type texts of QuestionTypes; nullopt without QuestionTypes (or without a document).
    std::optional<QStringList> questionTypes() const;
    // The Category texts of Categories; the single "All" without Categories.
    QStringList categories() const;
    // Copies of the ScreenObject elements of ScreenObjects without any StyleModified element
    // (at any depth), so that the objects take the slide's style; the stored file keeps them.
    std::vector<std::unique_ptr<TGXMLElement>> screenObjectElements() const;
};

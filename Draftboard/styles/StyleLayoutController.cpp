#include "Draftboard/styles/StyleLayoutController.h"

#include "Draftboard/TGDraftboardLog.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

std::shared_ptr<TGStyle> StyleLayoutController::styleForIdentifier(const QString &identifier) const
{
    // The identifier comes from a document: it names a file only as one safe name.
    if (identifier.isEmpty() || !Toolbelt::isSafeFileNameComponent(identifier))
        return nullptr;
    const QString path = TGStylesFileManager::pathForFileName(identifier);
    if (path.isNull())
        return nullptr;
    QString error;
    const std::shared_ptr<TGXMLDocument> document = TGStylesFileManager::styleDocumentAtPath(path, &error);
    if (!document)
        return nullptr;
    std::shared_ptr<TGStyle> style = TGStyle::styleForDocument(document.get(), path);
    if (!style || style->identifier() != identifier)
        return nullptr;
    return style;
}

#pragma once

#include "Slidework/links/TGLink.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class TGLinkPanel;
class TGXMLElement;

// The link panel's model and controller: the user links to a document on disk, to a document the
// activity links to already (filtered by kind), or to a web address. The panel (TGLinkPanel)
// shows and edits this state; tests drive it directly. One panel runs at a time, inside
// showLinkDialog().
class TGLinkController : public QObject
{
    Q_OBJECT

public:
    enum LinkCreationOption : int {
        LinkToDocumentOnDiskOption = 0,
        LinkToPrevDocumentOption = 1,
        LinkToURLOption = 2,
    };
    // Which earlier linked items are listed.
    enum LinkFilterType : qint32 {
        AllLinkedItemsFilter = 0,
        WebLinksFilter = 1, // items without a FriendlyName
        PDFDocumentsFilter = 2,
        DocumentsFilter = 3, // a document file type
        MediaFilesFilter = 4, // a media file type, PDF excepted
        NamedItemsFilter = 5, // 5 and above: every item with a FriendlyName
    };
    // The tags of the cancel and confirm buttons, with which the modal run ends.
    enum ModalCode : int {
        CancelModalCode = 0,
        ConfirmModalCode = 1,
    };
    // Keys of the answer of showLinkDialog().
    static inline const QString pathKey = QStringLiteral("path"); // QString
    static inline const QString URLKey = QStringLiteral("URL"); // QUrl

    // Runs the panel and answers the choice: the document's path under "path", else the web
    // address under "URL"; empty when cancelled, when nothing was chosen or when a panel is
    // running already.
    static QVariantMap showLinkDialog();
    // The panel being run, if any.
    static TGLinkController *currentLinkController();

    // Starts with the document-on-disk option and every linked item listed.
    explicit TGLinkController(QObject *parent = nullptr);
    ~TGLinkController() override;

    // Runs the panel modally; answers the code it was ended with.
    ModalCode runLinkDialog();
    // The option controls' action: the chosen option's flag is set and the others cleared; the
    // web option also puts the address field in focus. Other tags change nothing.
    void selectLinkCreationOption(LinkCreationOption tag);
    LinkFilterType linkFilterType() const { return m_linkFilterType; }
    // Lists the activity's linked items that pass the filter, sorted by title.
    void setLinkFilterType(LinkFilterType linkFilterType);
    // Asks for a document; the empty string when the user cancels.
    void browseForLink();
    // Ends the modal run with the tag as its code.
    void applyLink(ModalCode tag);

    // The chosen target: with the first option the browsed path; with the second the selected
    // earlier link's file. Null otherwise.
    QString documentPath() const;
    // With the third option the typed address completed to a web address; with the second the
    // selected earlier link when it is a web link. Empty otherwise.
    QUrl linkURL() const;
    void releaseTopLevelNibObjects();

    // The state the panel shows.
    bool linkToDocumentOnDisk() const { return m_linkToDocumentOnDisk; }
    void setLinkToDocumentOnDisk(bool on);
    bool linkToPrevDocument() const { return m_linkToPrevDocument; }
    void setLinkToPrevDocument(bool on);
    bool linkToURL() const { return m_linkToURL; }
    void setLinkToURL(bool on);
    QString storedDocumentPath() const { return m_documentPath; }
    void setStoredDocumentPath(const QString &documentPath);
    QString linkURLString() const { return m_linkURLString; }
    void setLinkURLString(const QString &linkURLString);
    QList<TGLink> filteredLinks() const { return m_filteredLinks; }
    int selectedLinkIndex() const { return m_selectedLinkIndex; } // -1: none
    void setSelectedLinkIndex(int index);
    std::optional<TGLink> selectedLink() const;

    // Whether a linked item (a LinkedItem element) passes a filter.
    static bool linkedItemPassesFilter(const TGXMLElement &linkedItem, LinkFilterType linkFilterType);

    // Tests: plays the user instead of running the panel (it calls applyLink() to confirm).
    using PanelRunner = std::function<void(TGLinkController &controller)>;
    static void setPanelRunnerForTesting(const PanelRunner &runner);

Q_SIGNALS:
    void linkCreationOptionChanged();
    void documentPathChanged();
    void linkURLStringChanged();
    void filteredLinksChanged();
    void selectedLinkIndexChanged();
    void linkURLFieldShouldBecomeFirstResponder();
    void modalRunShouldEnd(TGLinkController::ModalCode code);

private:
    void sortFilteredLinks();

    QPointer<TGLinkPanel> m_linksPanel;
    QList<TGLink> m_filteredLinks;
    int m_selectedLinkIndex = -1;
    QString m_documentPath;
    QString m_linkURLString;
    LinkFilterType m_linkFilterType = AllLinkedItemsFilter;
    bool m_linkToDocumentOnDisk = false;
    bool m_linkToPrevDocument = false;
    bool m_linkToURL = false;
    ModalCode m_modalCode = CancelModalCode;
};

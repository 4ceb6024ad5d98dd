/*
 * Keeps the state behind the link panel and turns it into one answer, a path or a URL.
 * showLinkDialog() puts a controller on its stack, publishes it as the current one, runs the panel
 * or the test runner, and then reads documentPath() and linkURL() from the state the user left.
 * Three flags say which source counts, and those two methods consult them when asked, so nothing
 * is resolved while the user is still editing. Setters announce changes by signal, and applyLink()
 * supplies the code that ends the run.
 */
#include "Slidework/links/TGLinkController.h"

#include "Medialib/TGMediaManager.h"
#include "Quizbase/TGActivityFileManager.h"
#include "Slidework/links/TGLinkPanel.h"
#include "Toolbelt/TGFileManager.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Points into the stack frame of showLinkDialog(), so it must be reset before that function
// returns. It doubles as the guard against a second dialog.
TGLinkController *s_currentLinkController = nullptr;

// The runner lives in a function-local static, made on first use. An empty std::function tests
// false, which is how runLinkDialog() knows to show the real panel.
TGLinkController::PanelRunner &panelRunner()
{
    static TGLinkController::PanelRunner runner;
    return runner;
}

} // namespace

QVariantMap TGLinkController::showLinkDialog()
{
    QVariantMap answer;
    // The modal run processes events, so a user action could ask for another dialog meanwhile.
    // That call gets an empty map and leaves the running controller alone.
    if (s_currentLinkController)
        return answer;
    TGLinkController controller;
    s_currentLinkController = &controller;
    if (controller.runLinkDialog() != CancelModalCode) {
        // The path is asked for first and the URL only when the path is null, so the answer holds
        // at most one of the two keys.
        const QString path = controller.documentPath();
        if (!path.isNull()) {
            answer.insert(pathKey, path);
        } else {
            const QUrl url = controller.linkURL();
            if (url.isValid() && !url.isEmpty())
                answer.insert(URLKey, url);
        }
    }
    // The panel was given a pointer to this controller, so it is deleted while the controller is
    // still whole.
    controller.releaseTopLevelNibObjects();
    s_currentLinkController = nullptr;
    return answer;
}

TGLinkController *TGLinkController::currentLinkController()
{
    return s_currentLinkController;
}

TGLinkController::TGLinkController(QObject *parent)
    : QObject(parent)
{
    // The flags start false, so one of them has to be turned on here for a fresh controller to
    // have a selected option.
    setLinkToDocumentOnDisk(true);
    setLinkFilterType(AllLinkedItemsFilter);
}

TGLinkController::~TGLinkController()
{
    releaseTopLevelNibObjects();
}

TGLinkController::ModalCode TGLinkController::runLinkDialog()
{
    // Reset before each run, so that a runner which returns without calling applyLink() counts as
    // a cancel and an earlier confirm is not reused.
    m_modalCode = CancelModalCode;
    if (const PanelRunner &runner = panelRunner()) {
        runner(*this);
        return m_modalCode;
    }
    releaseTopLevelNibObjects();
    m_linksPanel = new TGLinkPanel(this);
    // With the real panel the code comes from exec(); m_modalCode is what the test runner's branch
    // returns.
    return static_cast<ModalCode>(m_linksPanel->exec());
}

// The chosen flag is set before the others are cleared, and each real change emits a signal. Going
// from disk to URL therefore emits twice, and during the first signal both flags are true;
// listeners should expect that moment.
void TGLinkController::selectLinkCreationOption(LinkCreationOption tag)
{
    switch (tag) {
    case LinkToDocumentOnDiskOption:
        setLinkToDocumentOnDisk(true);
        setLinkToPrevDocument(false);
        setLinkToURL(false);
        break;
    case LinkToPrevDocumentOption:
        setLinkToPrevDocument(true);
        setLinkToDocumentOnDisk(false);
        setLinkToURL(false);
        break;
    case LinkToURLOption:
        setLinkToURL(true);
        setLinkToDocumentOnDisk(false);
        setLinkToPrevDocument(false);
        // Emitted even when the web option was already on, so choosing it again brings the focus
        // back to the field.
        Q_EMIT linkURLFieldShouldBecomeFirstResponder();
        break;
    default:
        break;
    }
}

// The list is read again from the activity's directory document at every call, even for an
// unchanged filter, so calling this also refreshes it. Items that yield no link are left out.
void TGLinkController::setLinkFilterType(LinkFilterType linkFilterType)
{
    m_linkFilterType = linkFilterType;
    m_filteredLinks.clear();
    for (const auto &item : TGActivityFileManager::linkedItemElementsFromActivityDirectoryDocument()) {
        if (!linkedItemPassesFilter(*item, linkFilterType))
            continue;
        if (std::optional<TGLink> link = TGLink::linkForLinkedItemElement(*item))
            m_filteredLinks.append(*link);
    }
    sortFilteredLinks();
    // The old index would point at an unrelated row of the new list. It is cleared before either
    // signal, so a listener to the list change already sees no selection.
    m_selectedLinkIndex = -1;
    Q_EMIT filteredLinksChanged();
    Q_EMIT selectedLinkIndexChanged();
}

// The kind is judged by the extension of the FriendlyName, ignoring case. "Report.PDF" passes the
// PDF filter and fails the media one, even if the media types include pdf; an item without a name
// passes the web filter.
bool TGLinkController::linkedItemPassesFilter(const TGXMLElement &linkedItem, LinkFilterType linkFilterType)
{
    const QString friendlyName = linkedItem.stringValueOfAttributeForName(QStringLiteral("FriendlyName"));
    const bool named = !friendlyName.isEmpty();
    const QString extension = QFileInfo(friendlyName).suffix();
    const bool isPDF = extension.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
    switch (linkFilterType) {
    case WebLinksFilter:
        return !named;
    case PDFDocumentsFilter:
        return named && isPDF;
    case DocumentsFilter:
        return named && Toolbelt::documentFileTypes().contains(extension, Qt::CaseInsensitive);
    case MediaFilesFilter:
        return named && !isPDF && TGMediaManager::mediaFileTypes().contains(extension, Qt::CaseInsensitive);
    default:
        // Negative filters list everything, like the first; the ones past the last every named item.
        return linkFilterType < NamedItemsFilter || named;
    }
}

void TGLinkController::browseForLink()
{
    QStringList fileTypes = Toolbelt::documentFileTypes();
    fileTypes.append(TGMediaManager::mediaFileTypes());
    const QString path = TGFileManager::filePathFromOpenFileDialogWithTitleFileTypesCanChooseDirectories(
        QStringLiteral("Browse For Document"), fileTypes, false);
    // A cancelled dialog still replaces the path chosen before, and listeners are told.
    setStoredDocumentPath(path.isNull() ? QStringLiteral("") : path);
}

void TGLinkController::applyLink(ModalCode tag)
{
    // Stored before the signal, because runLinkDialog() returns this member after a test runner
    // has called in here.
    m_modalCode = tag;
    Q_EMIT modalRunShouldEnd(tag);
}

QString TGLinkController::documentPath() const
{
    if (m_linkToDocumentOnDisk)
        return m_documentPath;
    if (m_linkToPrevDocument) {
        const std::optional<TGLink> link = selectedLink();
        // A selected web link has no file, so it falls through to null and linkURL() answers for
        // it instead.
        if (link && link->isDocumentLink())
            return link->linkURL().toLocalFile();
    }
    return QString();
}

QUrl TGLinkController::linkURL() const
{
    if (m_linkToURL) {
        // The typed text is completed before parsing, so the strict parse below judges the full
        // address. Text that fails it gives an empty URL, which showLinkDialog() leaves out of its
        // answer.
        const QString completed = Toolbelt::stringURLBeginningWithHTTP(m_linkURLString);
        if (completed.isEmpty())
            return QUrl();
        const QUrl url(completed, QUrl::StrictMode);
        return url.isValid() ? url : QUrl();
    }
    if (m_linkToPrevDocument) {
        const std::optional<TGLink> link = selectedLink();
        if (link && !link->isDocumentLink())
            return link->linkURL();
    }
    return QUrl();
}

void TGLinkController::releaseTopLevelNibObjects()
{
    if (m_linksPanel) {
        TGLinkPanel *panel = m_linksPanel.data();
        // The member is cleared before the delete, so a call back into this method during the
        // panel's destruction finds nothing to delete. As a QPointer it is also null if the panel
        // was destroyed elsewhere, which makes repeated calls harmless.
        m_linksPanel = nullptr;
        delete panel;
    }
}

// Changes this flag alone; keeping the three exclusive is the work of selectLinkCreationOption().
void TGLinkController::setLinkToDocumentOnDisk(bool on)
{
    if (m_linkToDocumentOnDisk == on)
        return;
    m_linkToDocumentOnDisk = on;
    Q_EMIT linkCreationOptionChanged();
}

void TGLinkController::setLinkToPrevDocument(bool on)
{
    if (m_linkToPrevDocument == on)
        return;
    m_linkToPrevDocument = on;
    Q_EMIT linkCreationOptionChanged();
}

void TGLinkController::setLinkToURL(bool on)
{
    if (m_linkToURL == on)
        return;
    m_linkToURL = on;
    Q_EMIT linkCreationOptionChanged();
}

// Unlike the neighbouring setters, this one emits even when the path is the same.
void TGLinkController::setStoredDocumentPath(const QString &documentPath)
{
    m_documentPath = documentPath;
    Q_EMIT documentPathChanged();
}

void TGLinkController::setLinkURLString(const QString &linkURLString)
{
    if (m_linkURLString == linkURLString)
        return;
    m_linkURLString = linkURLString;
    Q_EMIT linkURLStringChanged();
}

void TGLinkController::setSelectedLinkIndex(int index)
{
    // Anything outside the list means no selection: with three links, index 3 becomes -1. Clamping
    // comes before the comparison, so a second bad index emits nothing.
    const int selected = index >= 0 && index < m_filteredLinks.size() ? index : -1;
    if (selected == m_selectedLinkIndex)
        return;
    m_selectedLinkIndex = selected;
    Q_EMIT selectedLinkIndexChanged();
}

std::optional<TGLink> TGLinkController::selectedLink() const
{
    if (m_selectedLinkIndex < 0 || m_selectedLinkIndex >= m_filteredLinks.size())
        return std::nullopt;
    return m_filteredLinks.at(m_selectedLinkIndex);
}

void TGLinkController::setPanelRunnerForTesting(const PanelRunner &runner)
{
    // Passing an empty function brings the real panel back.
    panelRunner() = runner;
}

void TGLinkController::sortFilteredLinks()
{
    std::stable_sort(m_filteredLinks.begin(), m_filteredLinks.end(), [](const TGLink &a, const TGLink &b) {
        // Case is ignored first, so "alpha" comes before "Beta". Titles that differ only in case
        // are then ordered by character code, "A" before "a", and identical titles keep the order
        // of the activity.
        const int folded = a.title().compare(b.title(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.title() < b.title();
    });
}

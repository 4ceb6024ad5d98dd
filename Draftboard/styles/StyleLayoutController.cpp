#include "Draftboard/styles/StyleLayoutController.h"

#include "Draftboard/styles/StyleListModel.h"
#include "Draftboard/styles/StylesImportExportManager.h"
#include "Slidework/styles/TGStyle.h"
#include "Slidework/styles/TGStylesFileManager.h"
#include "Toolbelt/TGSafeName.h"
#include "Toolbelt/TGXMLElement.h"

#include <QDir>
#include <QListView>
#include <QVBoxLayout>

StyleLayoutController::StyleLayoutController()
    : m_categoryController(std::make_unique<CategoryController>(
        QDir(TGStylesFileManager::stylesDirectory()).filePath(QStringLiteral("Categories.xml"))))
    , m_stylesArrayController(new StyleListModel(this))
{
    m_categoryController->setDelegate(this);
    m_styleView = new QWidget();
    m_styleView->setObjectName(QStringLiteral("styles"));
    m_styleView->setProperty("identifier", QStringLiteral("styles"));
    auto *layout = new QVBoxLayout(m_styleView);
    layout->addWidget(m_categoryController->categoryControls());
    m_stylesList = new QListView(m_styleView);
    m_stylesList->setObjectName(QStringLiteral("stylesList"));
    m_stylesList->setModel(m_stylesArrayController);
    m_stylesList->setIconSize(QSize(160, 120));
    m_stylesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_stylesList, 1);
}

StyleLayoutController::~StyleLayoutController()
{
    delete m_styleView.data();
}

void StyleLayoutController::refreshStyles()
{
    StylesImportExportManager::refreshStylesForArrayControllerUpdateThumbnailImage(
        m_stylesArrayController, StyleThumbnails::With);
}

void StyleLayoutController::reloadData()
{
    m_stylesArrayController->reloadRows();
}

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

void StyleLayoutController::categoryControllerSelectedCategory(CategoryController *, const QString &category)
{
    m_selectedCategory = category;
}

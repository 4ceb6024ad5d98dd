/*
 * Keeps the user's picked styles in a panel beside a style browser and stores their identifiers in
 * the user defaults. One shared picker is made on demand and deleted after its panel closes. A
 * drop passes from the list model through a timer to the picker, which looks the style up in the
 * browser's library and inserts or moves it. Drops and removals both end in the same step, which
 * stores the list and then signals the canvas menus. Identifiers that find no style are held apart
 * from the visible list and written back after it.
 */
#include "Draftboard/styles/StylePicker.h"

#include "Draftboard/presentation/CanvasToolManager.h"
#include "Draftboard/styles/StyleLayoutController.h"
#include "Draftboard/styles/StyleListModel.h"
#include "Platform/TGUserDefaults.h"
#include "Slidework/styles/TGStyle.h"
#include "Toolbelt/TGThumbnail.h"
#include "Widgetry/TGKeyPanel.h"

#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Returns a reference to the pointer, so callers can fill and clear the one shared slot through
// it.
StylePicker *&sharedStylePicker()
{
    static StylePicker *picker = nullptr;
    return picker;
}

// The picked list takes dropped styles through the picker; the view never removes rows itself
// after a move, since the picker has already moved them.
class PickedStyleListModel : public StyleListModel
{
public:
    PickedStyleListModel(StylePicker *picker)
        : StyleListModel(picker)
        , m_picker(picker)
    {
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return StyleListModel::flags(index) | Qt::ItemIsDropEnabled;
    }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int, int, const QModelIndex &) const override
    {
        return data && data->hasFormat(TGStyleThumbnailPboardType);
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent) override
    {
        // A drop onto an entry arrives with row -1 and that entry as parent, and goes before it. A
        // drop on empty space has no valid parent and appends.
        if (row < 0)
            row = parent.isValid() ? parent.row() : rowCount();
        // Handled after the drag has finished, so the view's drag code never sees the list change.
        const auto copy = std::make_shared<QMimeData>();
        // The bytes are copied because the drag's own data need not outlive this call.
        copy->setData(TGStyleThumbnailPboardType, data->data(TGStyleThumbnailPboardType));
        QPointer<StylePicker> picker(m_picker);
        QTimer::singleShot(0, m_picker, [picker, copy, row] {
            if (picker)
                picker->acceptDropAtRow(copy.get(), row);
        });
        // Reports the drop as taken before the identifier is looked up; a style the library lacks
        // is turned down later by the picker and changes nothing.
        return true;
    }

private:
    StylePicker *m_picker;
};

} // namespace

void StylePicker::showStylePicker()
{
    if (!sharedStylePicker())
        sharedStylePicker() = new StylePicker();
    sharedStylePicker()->showPanel();
}

StylePicker *StylePicker::sharedPicker()
{
    return sharedStylePicker();
}

void StylePicker::releaseStylePicker()
{
    // The slot is emptied before the delete runs, so sharedPicker() gives nullptr while the picker
    // is being destroyed.
    delete std::exchange(sharedStylePicker(), nullptr);
}

StylePicker::StylePicker()
    : m_stylesArrayController(new PickedStyleListModel(this))
    , m_layoutController(std::make_unique<StyleLayoutController>())
{
    m_stylePickerPanel
        = new TGKeyPanel(QRectF(0, 0, 560, 520), TGKeyPanel::TitledWindowMask | TGKeyPanel::ClosableWindowMask);
    m_stylePickerPanel->setObjectName(QStringLiteral("stylePickerPanel"));
    m_stylePickerPanel->setFloatingPanel(true);
    m_stylePickerPanel->setWindowTitle(tr("Style List"));
    auto *content = new QWidget();
    auto *columns = new QHBoxLayout(content);
    columns->addWidget(m_layoutController->styleLayoutTabViewItem(), 1);
    auto *listColumn = new QVBoxLayout();
    m_stylesTable = new QListView(content);
    m_stylesTable->setObjectName(QStringLiteral("pickedStylesTable"));
    m_stylesTable->setModel(m_stylesArrayController);
    m_stylesTable->setIconSize(TGThumbnail::defaultThumbnailSize());
    m_stylesTable->setGridSize(QSize(TGThumbnail::defaultThumbnailSize().width() + 50, int(m_rowHeight)));
    m_stylesTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_stylesTable->setDragDropMode(QAbstractItemView::DragDrop);
    m_stylesTable->setDefaultDropAction(Qt::MoveAction);
    m_stylesTable->setAcceptDrops(true);
    m_stylesTable->setDropIndicatorShown(true);
    listColumn->addWidget(m_stylesTable, 1);
    auto *removeButton = new QPushButton(tr("Remove"), content);
    removeButton->setObjectName(QStringLiteral("removeStyleButton"));
    listColumn->addWidget(removeButton);
    columns->addLayout(listColumn, 1);
    m_stylePickerPanel->setContentView(content);

    connect(removeButton, &QPushButton::clicked, this, [this] { removeStyle(); });
    connect(m_stylePickerPanel, &TGKeyPanel::windowWillClose, this, [this] { windowWillClose(); });
    // The canvas menus read the stored list again and rebuild their style items.
    connect(this, &StylePicker::pickedStylesChanged, this,
        [] { CanvasToolManager::sharedInstance().updateStylesInCanvasMenu(); });
    // Comes last because it needs both the list model and the browser that finds the styles.
    // Restoring fills the list without storing it again or signalling a change.
    restoreWithUserDefaults();
}

StylePicker::~StylePicker()
{
    // The browser's view sits in the panel: it goes with the browser, before the panel.
    m_layoutController.reset();
    delete m_stylePickerPanel.data();
}

void StylePicker::showPanel()
{
    m_stylePickerPanel->makeKeyAndOrderFront();
}

QList<std::shared_ptr<TGStyle>> StylePicker::pickedStyles() const
{
    return m_stylesArrayController->styles();
}

QStringList StylePicker::pickedStyleIdentifiers() const
{
    QStringList identifiers;
    for (const std::shared_ptr<TGStyle> &style : pickedStyles())
        identifiers.append(style->identifier());
    return identifiers;
}

std::shared_ptr<TGStyle> StylePicker::pickedStyleForID(const QString &identifier) const
{
    for (const std::shared_ptr<TGStyle> &style : pickedStyles()) {
        if (style->identifier() == identifier)
            return style;
    }
    return nullptr;
}

// Splits the identifiers by whether the library finds them, keeping the order. With X unknown, A,
// X, B, X lists A and B and holds X once.
void StylePicker::setIdentifiers(const QStringList &identifiers)
{
    QList<std::shared_ptr<TGStyle>> styles;
    QStringList unlisted;
    for (const QString &identifier : identifiers) {
        if (std::shared_ptr<TGStyle> style = m_layoutController->styleForIdentifier(identifier))
            styles.append(style);
        else if (!unlisted.contains(identifier))
            unlisted.append(identifier);
    }
    m_unlistedIdentifiers = unlisted;
    m_stylesArrayController->setStyles(styles, StyleListModel::Order::AsGiven);
}

void StylePicker::restoreWithUserDefaults()
{
    QStringList identifiers;
    for (const QVariant &value : TGUserDefaults::standardUserDefaults().arrayForKey(SampleStylesDefaultsKey)) {
        // Stored values that are empty or cannot become text are passed over.
        if (value.canConvert<QString>() && !value.toString().isEmpty())
            identifiers.append(value.toString());
    }
    setIdentifiers(identifiers);
}

void StylePicker::refreshPickedStyles()
{
    // The held identifiers are tried again, so a style that has since appeared joins the list at
    // its end: A, B with X held becomes A, B, X.
    setIdentifiers(pickedStyleIdentifiers() + m_unlistedIdentifiers);
}

void StylePicker::updateUserDefaults()
{
    QVariantList values;
    for (const QString &identifier : pickedStyleIdentifiers() + m_unlistedIdentifiers)
        values.append(identifier);
    TGUserDefaults &defaults = TGUserDefaults::standardUserDefaults();
    defaults.setObjectForKey(values, SampleStylesDefaultsKey);
    defaults.synchronize();
}

void StylePicker::listChanged()
{
    // Stored before the signal goes out, because the canvas menus read the stored list when they
    // rebuild.
    updateUserDefaults();
    Q_EMIT pickedStylesChanged();
}

void StylePicker::removeStyle()
{
    QList<int> rows;
    for (const QModelIndex &index : m_stylesTable->selectionModel()->selectedIndexes())
        rows.append(index.row());
    if (rows.isEmpty())
        return;
    // Removed from the bottom up, since each removal shifts the rows below it. With rows 1 and 3
    // selected, taking 3 first leaves row 1 where it was.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        m_stylesArrayController->removeStyle(m_stylesArrayController->styleAtRow(row).get());
    listChanged();
}

std::unique_ptr<QMimeData> StylePicker::writeRowsToPasteboard(const QList<int> &rows) const
{
    QModelIndexList indexes;
    for (int row : rows)
        indexes.append(m_stylesArrayController->index(row));
    // The model hands over a new object, which the caller then owns.
    return std::unique_ptr<QMimeData>(m_stylesArrayController->mimeData(indexes));
}

bool StylePicker::acceptDropAtRow(const QMimeData *data, int row)
{
    if (!data || !data->hasFormat(TGStyleThumbnailPboardType))
        return false;
    const QString identifier = QString::fromUtf8(data->data(TGStyleThumbnailPboardType));
    const std::shared_ptr<TGStyle> style = m_layoutController->styleForIdentifier(identifier);
    if (!style)
        return false;
    if (const std::shared_ptr<TGStyle> listed = pickedStyleForID(identifier)) {
        // The old row is read before the removal. Dragging A in A, B, C, D to before D gives row 3
        // and old row 0; once A is out, the row becomes 2 and the result is B, C, A, D.
        const int from = m_stylesArrayController->rowOfIdentifier(identifier);
        m_stylesArrayController->removeStyle(listed.get());
        // The drop row was counted with the style still in place above it.
        if (from >= 0 && from < row)
            --row;
    }
    // The style is about to be listed, so its identifier must leave the held ones or it would be
    // stored twice.
    m_unlistedIdentifiers.removeAll(identifier);
    // The clamp puts a negative row at the front, where the model alone would append it, and a row
    // past the end at the end.
    m_stylesArrayController->insertStyleAtRow(style, std::clamp(row, 0, m_stylesArrayController->rowCount()));
    listChanged();
    return true;
}

void StylePicker::windowWillClose()
{
    updateUserDefaults();
    // The panel is still closing: the picker goes once that has finished.
    QTimer::singleShot(0, [] {
        // The shared picker is looked up when the timer fires, as it may be gone by then. One
        // whose panel has been shown again in the meantime is kept.
        StylePicker *picker = sharedStylePicker();
        if (picker && (!picker->stylePickerPanel() || !picker->stylePickerPanel()->isVisible()))
            releaseStylePicker();
    });
}

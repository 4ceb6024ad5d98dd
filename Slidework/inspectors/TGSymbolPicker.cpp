/*
 * Fills a scroll area with one cell per library symbol and passes the user's choice on to a
 * delegate. The constructor builds the cells once at the requested size; after that the picker
 * only forwards selection calls to the grid and remembers the last reported cell. Once the grid is
 * released, those calls do nothing.
 */
#include "Slidework/inspectors/TGSymbolPicker.h"

#include "Slidework/objects/TGSymbolManager.h"
#include "Toolbelt/TGImageExtensions.h"
#include "Widgetry/TGGridCellView.h"

#include <QFileInfo>

TGSymbolPicker::TGSymbolPicker(const QSizeF &symbolSize, QWidget *parent)
    : QScrollArea(parent)
{
    auto *gridView = new TGGridCellView;
    gridView->setColumns(Columns);
    gridView->setColumnSpacing(ColumnSpacing);
    gridView->setCells(gridCellsOfExistingSymbolsOfDesiredSize(symbolSize), symbolSize);
    gridView->setCellSelectionHandler(
        [this](TGGridCellView *view, const std::shared_ptr<TGGridCell> &cell) { gridViewSelectedCell(view, cell); });
    m_symbolPickerView = gridView;
    setWidget(gridView);
    // The grid keeps its own size instead of being stretched to the viewport, which lets it grow
    // taller than the picker and scroll.
    setWidgetResizable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

TGSymbolPicker::~TGSymbolPicker() = default;

void TGSymbolPicker::releaseTopLevelNibObjects()
{
    // takeWidget() hands ownership of the grid back to the caller, so it has to be deleted here.
    if (m_symbolPickerView)
        delete takeWidget();
    m_symbolPickerView = nullptr;
    m_selectedSymbolCell.reset();
}

void TGSymbolPicker::setDelegate(TGSymbolPickerDelegate *delegate)
{
    m_delegate = delegate;
    // A null delegate, or one without the selection interface, fails the cast and simply hears
    // nothing.
    m_delegateRespondsToPickedSymbol = dynamic_cast<TGSymbolPickerSelectionDelegate *>(delegate) != nullptr;
}

QList<std::shared_ptr<TGGridCell>> TGSymbolPicker::gridCellsOfExistingSymbolsOfDesiredSize(const QSizeF &size) const
{
    QList<std::shared_ptr<TGGridCell>> cells;
    const QStringList paths = TGSymbolManager::symbolFileNamesWithFullPaths(true);
    for (int index = 0; index < paths.size(); ++index) {
        const QImage picture = Toolbelt::imageForPathFlipped(paths.at(index), true);
        auto cell = std::make_shared<TGGridCell>(index);
        // Only the last suffix is dropped, so "star.big.png" gets the title "star.big". This title
        // is what selectSymbolByTitle() has to match.
        cell->setTitle(QFileInfo(paths.at(index)).completeBaseName());
        cell->setImage(TGSymbolManager::imageStretchedToSize(picture, size));
        cells.append(cell);
    }
    return cells;
}

void TGSymbolPicker::selectSymbolByTitle(const QString &title)
{
    if (m_symbolPickerView)
        m_symbolPickerView->setCellSelectedByTitle(title);
}

void TGSymbolPicker::deselectAllSymbols()
{
    if (m_symbolPickerView)
        m_symbolPickerView->deselectAllCells();
}

void TGSymbolPicker::gridViewSelectedCell(TGGridCellView *gridView, const std::shared_ptr<TGGridCell> &cell)
{
    // The cell is stored before the delegate is told, because a delegate may read
    // selectedSymbolCell() while handling the call.
    m_selectedSymbolCell = cell;
    if (!m_delegateRespondsToPickedSymbol)
        return;
    if (auto *selectionDelegate = dynamic_cast<TGSymbolPickerSelectionDelegate *>(m_delegate))
        selectionDelegate->symbolPickerSelectedSymbol(this, cell.get());
}

/*
 * Shared helpers for the dialog controllers: closing the window around a view and adding the
 * "Done" button.
 */
#include "AcuityLink/AcuityUnwiredProtocol.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

void AcuityUnwiredProtocol::closeViewWindow() const
{
    QWidget *shown = view();
    // A widget that is its own window() has no host panel around it, so nothing is closed.
    if (shown && shown->window() != shown)
        shown->window()->close();
}

QPushButton *AcuityUnwiredProtocol::addDoneButtonRow(QVBoxLayout *layout)
{
    auto *buttons = new QHBoxLayout;
    auto *doneButton = new QPushButton(QStringLiteral("Done"));
    doneButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(doneButton);
    layout->addLayout(buttons);
    return doneButton;
}

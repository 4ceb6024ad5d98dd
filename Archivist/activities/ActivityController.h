#pragma once

#include "Platform/TGNotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QTextBrowser>
#include <QWidget>

class TGActivityNode;

// The activities tab: the library's panes on the left and what the entry in focus is on the
// right.
class ActivityController : public QObject
{
    Q_OBJECT

public:
    ActivityController();
    ~ActivityController() override;

    // The tab's page, made on first use; the library is attached to it then.
    QWidget *activitiesTabViewItem();
    void updateInformationForActivity(const TGActivityNode *node);
    QTextBrowser *informationView() const { return m_informationView; }

private:
    QPointer<QWidget> m_page;
    QPointer<QTextBrowser> m_informationView;
    TGNotificationCenter::Token m_focusObserver = 0;
};

#pragma once

#include "DraftboardFixture.h"

#include "Draftboard/styles/StylesImportExportManager.h"
#include "Widgetry/TGProgressDialog.h"

#include <QTest>

// Tests of the style library: thumbnail refreshes started earlier run out before a test begins
// and after it ends, and the progress dialog they show is closed.
class StyleLibraryFixture : public DraftboardTest
{
protected:
    static void drainThumbnailRefreshes()
    {
        QTest::qWaitFor(
            [] { return StylesImportExportManager::sharedInstance().thumbnailRefreshesInProgress() == 0; }, 30000);
    }
    void SetUp() override
    {
        drainThumbnailRefreshes();
        DraftboardTest::SetUp();
    }
    void TearDown() override
    {
        drainThumbnailRefreshes();
        TGProgressDialog::sharedInstance().closeDialog();
        DraftboardTest::TearDown();
    }
};

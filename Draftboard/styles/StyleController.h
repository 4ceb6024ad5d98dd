#pragma once

#include <QStringList>

#include <memory>

class StyleFilesController;
class StyleLayoutController;

// The style editor's controller. The style library is not built yet: only what start-up, opening
// files and shut-down ask of it stands here, and each request is recorded in the stand-in journal.
class StyleController
{
public:
    // Made on first use.
    static StyleController &sharedInstance();
    static bool hasSharedInstance();
    // Forgets the controller; nothing when none exists.
    static void releaseSharedInstance();

    StyleController();
    ~StyleController();

    StyleFilesController &filesController() { return *m_filesController; }
    // The style browser, made on first use.
    StyleLayoutController &layoutController();

private:
    std::unique_ptr<StyleFilesController> m_filesController;
    std::unique_ptr<StyleLayoutController> m_layoutController;
};

// The style files of the style editor.
class StyleFilesController
{
public:
    // Imports the style packages among the paths.
    void importStylesAtPaths(const QStringList &paths);
};

/*
 * Keeps one unowned pointer to the main window, through which a later start's request reaches it.
 */
#include "editor/CApplication.h"

#include "editor/EditorMainWindow.h"

namespace {

EditorMainWindow *theMainWindow = nullptr;

} // namespace

CApplication::CApplication(int &argc, char **argv) : QApplication(argc, argv) {}

CApplication::~CApplication() = default;

void CApplication::setMainWindow(EditorMainWindow *window)
{
    theMainWindow = window;
}

EditorMainWindow *CApplication::mainWindow()
{
    return theMainWindow;
}

void CApplication::activateMainWindow()
{
    EditorMainWindow *window = theMainWindow;
    if (!window || activePopupWidget())
        return;
    if (window->isMinimized()) {
        // Clears only the minimised bit, so a window that was maximised before comes back
        // maximised.
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    window->bringToFront();
}

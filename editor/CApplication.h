#pragma once

#include <QApplication>

class EditorMainWindow;

// The editor's application object. Besides the toolkit's work it answers a
// later start's request to bring the running editor forward.
class CApplication : public QApplication
{
    Q_OBJECT

public:
    CApplication(int &argc, char **argv);
    ~CApplication() override;

    // The one main window: set once it is shown, cleared before it goes.
    static void setMainWindow(EditorMainWindow *window);
    static EditorMainWindow *mainWindow();

    // A later start's request: restores the main window when it is minimised
    // and raises it, unless a popup is open (it would lose its grab) or there
    // is no window yet.
    static void activateMainWindow();
};

#pragma once

#include <QString>

class QWidget;

// Where the editor keeps its files, and the text shortener of the LCD previews.

// The per-user data folder: the user's application-data folder followed by
// "/Tolvex/QZ Editor 64bit", or, when the system names none, the home folder's
// "Application Data" in its place. Not created here.
QString userDataFolder();
// The same rule for a given application-data folder (empty: none named).
QString userDataFolderUnder(const QString &applicationData);

// The folder that holds the running program file.
QString programFolder();

// A file that comes with the program (the preset bank, the manual, the
// instruments' presets): beside the program when it is there, as in the
// build folder, else in the data folder of the installed tree, which the
// build names relative to the program's folder (<prefix>/bin/../share/
// qzeditor). When neither holds it, where it belongs, so that a message
// names the place to look: the data folder when there is one (an installed
// tree), else beside the program.
QString programFilePath(const QString &programFolder, const QString &fileName);

// The text cut to fit maxWidth pixels in the widget's font: characters are
// taken off the end until the rest followed by the mark U+FB02 fits. A text
// that fits comes back unchanged; when not even one character and the mark
// fit, the mark alone.
QString elideText(const QWidget *widget, const QString &text, int maxWidth);

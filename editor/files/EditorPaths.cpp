#include "editor/files/EditorPaths.h"

#include "controls/TextElision.h"
#include "platform/KnownFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

namespace {

const QString DataSubfolder = QStringLiteral("/Tolvex/QZ Editor 64bit");
const QChar ElideMark(0xFB02);

// The last texts elided, with the font and width they were cut for. The knob
// displays of the template page and the library's preview show the same
// parameter names, and a refresh re-elides all eight labels where usually one
// changed: measuring a name is its shaping, far dearer than this look-up.
struct Elision
{
    QString text;
    QString fontKey; // not the font itself: no font may outlive the application
    int width = -1;
    QString shown;
};
constexpr int RememberedElisions = 32;

} // namespace

QString userDataFolderUnder(const QString &applicationData)
{
    if (!applicationData.isEmpty())
        return applicationData + DataSubfolder;
    return QDir::homePath() + QStringLiteral("/Application Data") + DataSubfolder;
}

QString userDataFolder()
{
    return userDataFolderUnder(platform::KnownFolders::applicationData());
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString programFilePath(const QString &programFolder, const QString &fileName)
{
    const QDir folder(programFolder);
    const QString beside = folder.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(folder.filePath(QStringLiteral(QZ_INSTALLED_DATA_FOLDER) + u'/' + fileName));
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}

QString elideText(const QWidget *widget, const QString &text, int maxWidth)
{
    // Widgets live on the GUI thread only, so one memory serves them all.
    static Elision remembered[RememberedElisions];
    static int next = 0;
    const QFont &font = widget->font();
    const QString fontKey = font.key();
    for (const Elision &elision : remembered) {
        if (elision.width == maxWidth && elision.text == text && elision.fontKey == fontKey)
            return elision.shown;
    }
    Elision &slot = remembered[next];
    next = (next + 1) % RememberedElisions;
    slot.text = text;
    slot.fontKey = fontKey;
    slot.width = maxWidth;
    slot.shown = elidedToWidth(text, QFontMetrics(font), maxWidth, QString(ElideMark));
    return slot.shown;
}

// The editor's start as its main() makes it, but for one thing: its window
// is closed as soon as it is up, and the settings save of its closing stops
// at a step until a test lets it go on. Arguments: a folder for the marks,
// then the step's number (from SettingsFile::SaveStep's Staged = 0). At the
// step the program makes "held" in that folder and waits there until "go"
// appears beside it.
#include "editor/EditorMainWindow.h"
#include "editor/EditorProgram.h"
#include "platform/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <QTimer>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const QDir marks(QFile::decodeName(argv[1]));
    const auto holdAt = platform::SettingsFile::SaveStep(QByteArray(argv[2]).toInt());
    // The marks are this program's own: the editor gets the rest.
    argv[2] = argv[0];
    return EditorProgram::run(argc - 2, argv + 2, {}, [&](EditorMainWindow &window) {
        QTimer::singleShot(0, &window, [&] {
            // Only the saves of the closing are held: any save after this.
            window.context().settings().setSaveStepHook([&](platform::SettingsFile::SaveStep step) {
                if (step != holdAt)
                    return;
                QFile(marks.filePath(QStringLiteral("held"))).open(QIODevice::WriteOnly);
                while (!marks.exists(QStringLiteral("go")))
                    QThread::msleep(10);
            });
            window.close();
        });
    });
}

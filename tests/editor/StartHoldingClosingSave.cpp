// The editor's start as its main() makes it, but for its closing, which a
// test holds at a point until it lets it go on. Arguments: a folder for the
// marks, then the point:
//   a step's number (from SettingsFile::SaveStep's Staged = 0): the window
//     is closed as soon as it is up, and the settings save of its closing
//     stops at that step;
//   "message": the program makes "up" once the window is made; the window
//     is moved (so that its place differs from the stored one) and closed
//     once "close" appears, and the first message box after that is held.
// At the point the program makes "held" in that folder (for a message box,
// with the box's text in it) and waits until "go" appears beside it; a held
// message box is then answered OK.
#include "editor/EditorMainWindow.h"
#include "editor/EditorProgram.h"
#include "platform/SettingsFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

namespace {

// Made whole under its name: the test reads it as soon as it is there.
void mark(const QDir &marks, const QString &name, const QByteArray &text = {})
{
    const QString writing = marks.filePath(name + QStringLiteral(".writing"));
    QFile file(writing);
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size()) {
        file.close();
        QFile::rename(writing, marks.filePath(name));
    }
}

// Closes the window once the test asks, then holds the first message box
// open. Runs from the event loop, the message box's own among them.
void holdTheMessageOfClosing(EditorMainWindow &window, const QDir &marks)
{
    mark(marks, QStringLiteral("up"));
    auto *watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [&window, marks, closed = false, held = false]() mutable {
        if (!closed) {
            if (!marks.exists(QStringLiteral("close")))
                return;
            closed = true;
            window.move(window.pos() + QPoint(23, 17));
            window.close();
            return;
        }
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (!held) {
            held = true;
            mark(marks, QStringLiteral("held"), box->text().toUtf8());
        }
        if (marks.exists(QStringLiteral("go")))
            box->done(QMessageBox::Ok);
    });
    watch->start(20);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    const QDir marks(QFile::decodeName(argv[1]));
    const bool atMessage = QByteArray(argv[2]) == "message";
    const auto holdAt = platform::SettingsFile::SaveStep(QByteArray(argv[2]).toInt());
    // The marks are this program's own: the editor gets the rest.
    argv[2] = argv[0];
    return EditorProgram::run(argc - 2, argv + 2, {}, [&](EditorMainWindow &window) {
        if (atMessage) {
            holdTheMessageOfClosing(window, marks);
            return;
        }
        QTimer::singleShot(0, &window, [&] {
            // Only the saves of the closing are held: any save after this.
            window.context().settings().setSaveStepHook([&](platform::SettingsFile::SaveStep step) {
                if (step != holdAt)
                    return;
                mark(marks, QStringLiteral("held"));
                while (!marks.exists(QStringLiteral("go")))
                    QThread::msleep(10);
            });
            window.close();
        });
    });
}

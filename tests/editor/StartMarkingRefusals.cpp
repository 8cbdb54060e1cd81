// The editor's start as its main() makes it, but for three things: a second
// start that finds the running editor not listening makes the file named by
// the first argument before it asks again, so that a test can hold the
// running editor back until the second start has been refused; it waits for
// the running editor for the milliseconds the second argument gives; and it
// gives a running editor that takes its request the milliseconds the third
// argument gives to answer.
#include "editor/EditorProgram.h"

#include <QByteArray>
#include <QFile>

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    const QString marker = QFile::decodeName(argv[1]);
    EditorProgram::RunningEditorWait wait;
    wait.timeoutMs = QByteArray(argv[2]).toInt();
    wait.answerMs = QByteArray(argv[3]).toInt();
    wait.refused = [&marker] {
        QFile file(marker);
        file.open(QIODevice::WriteOnly);
    };
    // The marker and the times are this program's own: the editor gets the rest.
    argv[3] = argv[0];
    return EditorProgram::run(argc - 3, argv + 3, {}, {}, wait);
}

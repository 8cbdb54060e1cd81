// The editor's start as its main() makes it, but for one thing: a second
// start that finds the running editor not listening yet makes the file named
// by the first argument before it asks again, so that a test can hold the
// running editor back until the second start has been refused.
#include "editor/EditorProgram.h"

#include <QFile>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const QString marker = QFile::decodeName(argv[1]);
    // The marker is this program's own: the editor gets the rest.
    argv[1] = argv[0];
    return EditorProgram::run(argc - 1, argv + 1, {}, {}, [&marker] {
        QFile file(marker);
        file.open(QIODevice::WriteOnly);
    });
}

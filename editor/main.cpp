#include <QCoreApplication>
#include <QTextStream>

// Until the editor's windows exist, the program builds its libraries and
// reports that it started.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream(stdout) << "QZ Editor: libraries loaded; the editor windows are not part of this build yet\n";
    return 0;
}

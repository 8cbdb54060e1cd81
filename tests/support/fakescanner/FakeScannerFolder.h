#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A scratch folder holding the fake scanner under both of the outside
// scanner's program names, and the log of the runs it made from there.
class FakeScannerFolder
{
public:
    struct Run {
        QString program;       // file name the scanner was started under
        QStringList arguments;
        bool textOutputExisted = false;
        bool structureOutputExisted = false;
    };

    FakeScannerFolder();

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }

    // Every run logged so far, oldest first.
    QList<Run> runs() const;
    void clearRuns() const;

    // Fixture text for a plug-in file that makes the fake scanner exit with
    // the given code after writing the given text output (none when empty).
    static QByteArray fixture(int exitCode, const QByteArray &textOutput = QByteArray(),
                              const QByteArray &structureOutput = QByteArray());

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

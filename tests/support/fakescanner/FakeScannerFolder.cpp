#include "tests/support/fakescanner/FakeScannerFolder.h"

#include <QFile>

namespace {

const char *const kLogName = "scanner-runs.log";

bool installCopy(const QString &target)
{
    return QFile::copy(QStringLiteral(QZ_FAKE_SCANNER_PATH), target)
        && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

FakeScannerFolder::FakeScannerFolder()
{
    m_valid = m_dir.isValid()
        && installCopy(m_dir.filePath(QStringLiteral("ssc_qz_x86.exe")))
        && installCopy(m_dir.filePath(QStringLiteral("ssc_qz_x64.exe")));
}

QList<FakeScannerFolder::Run> FakeScannerFolder::runs() const
{
    QList<Run> result;
    QFile log(m_dir.filePath(QString::fromLatin1(kLogName)));
    if (!log.open(QIODevice::ReadOnly))
        return result;
    const QList<QByteArray> lines = log.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 4)
            continue;
        Run run;
        run.program = QString::fromLocal8Bit(fields.first());
        for (int i = 2; i < fields.size() - 2; ++i)
            run.arguments << QString::fromLocal8Bit(fields.at(i));
        run.textOutputExisted = fields.at(fields.size() - 2) == "1";
        run.structureOutputExisted = fields.last() == "1";
        result << run;
    }
    return result;
}

void FakeScannerFolder::clearRuns() const
{
    QFile::remove(m_dir.filePath(QString::fromLatin1(kLogName)));
}

QByteArray FakeScannerFolder::fixture(int exitCode, const QByteArray &textOutput,
                                      const QByteArray &structureOutput)
{
    QByteArray script = "@@exit " + QByteArray::number(exitCode) + '\n';
    if (!textOutput.isEmpty())
        script += "@@text\n" + textOutput + "@@end\n";
    if (!structureOutput.isEmpty())
        script += "@@structure\n" + structureOutput + "@@end\n";
    return script;
}
